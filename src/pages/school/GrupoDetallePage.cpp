/*
 * Builds the page of one school group, with a tab for its students and one for the traits to
 * evaluate, and keeps the student tab in step with the shared AlumnoProvider. The constructor
 * draws a busy indicator first and loads the students on a later turn of the event loop. The
 * provider's changed signal then leads to _rebuildAlumnos, which replaces the tab's whole body
 * instead of patching single cards. The buttons in that body open dialogs or call the provider and
 * do not touch the list themselves.
 */
#include "GrupoDetallePage.h"

#include "AddAlumnoPage.h"
#include "AlumnoProvider.h"
#include "AppScope.h"
#include "BusyIndicator.h"
#include "CardClick.h"
#include "DialogService.h"
#include "HeaderBar.h"
#include "Icons.h"
#include "ImportarAlumnosDialog.h"
#include "RasgosEvaluarTab.h"
#include "RecordForm.h"
#include "SnackBar.h"
#include "StudentRecordPage.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {

const QColor kGrey(0x757575);
const QColor kBlue(0x1976D2);
const QColor kRed(0xD32F2F);

// A tab icon that is grey while its tab is not selected and in the theme's colour when it is.
QIcon tabIcon(const QString& name, const QColor& selected) {
    // QTabBar paints the icon of the selected tab in state On and the others in state Off, so one
    // icon with two pixmaps is enough and no code has to swap icons when the tab changes.
    QIcon icon;
    icon.addPixmap(materialPixmap(name, kGrey, 20), QIcon::Normal, QIcon::Off);
    icon.addPixmap(materialPixmap(name, selected, 20), QIcon::Normal, QIcon::On);
    return icon;
}

// The comparison ignores case, so "FEMENINO" counts as well; any other text, an empty one
// included, gives false and leads to the blue badge.
bool isFemenino(const Alumno& alumno) {
    return alumno.genero().compare(QStringLiteral("femenino"), Qt::CaseInsensitive) == 0;
}

} // namespace

GrupoDetallePage::GrupoDetallePage(AppScope& scope, Grupo grupo, std::function<void()> onBack,
                                   QWidget* parent)
    : QFrame(parent)
    , m_scope(scope)
    , m_grupo(std::move(grupo))
    , m_onBack(std::move(onBack))
    , m_tabs(new QTabWidget(this))
    , m_alumnosLayout(nullptr) {
    setObjectName(QStringLiteral("grupoDetallePage"));
    setRole(this, StyleRole::WhitePage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new HeaderBar(QMargins(8, 8, 16, 8), 12, this);
    QHBoxLayout* barRow = bar->row();
    QPushButton* back = makeButton(QStringLiteral("Volver a Escuela"), StyleRole::BlueText,
                                   QStringLiteral("arrow_back"), bar);
    back->setObjectName(QStringLiteral("volverButton"));
    connect(back, &QPushButton::clicked, this, [this] { m_onBack(); });
    auto* pill = new ElidedLabel(m_grupo.nombreGenerado(), bar);
    pill->setObjectName(QStringLiteral("grupoPill"));
    setRole(pill, StyleRole::Pill);
    // The Maximum policy stops the pill from growing past its size hint, and the minimum width of
    // 0 lets a long group name be squeezed instead of widening the page.
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    pill->setMinimumWidth(0);
    barRow->addWidget(back);
    barRow->addWidget(pill, 1, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(bar);

    const QColor primary = m_scope.theme().primary;
    m_tabs->setObjectName(QStringLiteral("grupoTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->tabBar()->setDrawBase(false);
    auto* alumnosTab = new QWidget(m_tabs);
    alumnosTab->setObjectName(QStringLiteral("alumnosTab"));
    m_alumnosLayout = new QVBoxLayout(alumnosTab);
    m_alumnosLayout->setContentsMargins(0, 0, 0, 0);
    m_alumnosLayout->setSpacing(0);
    auto* rasgosTab = new RasgosEvaluarTab(m_scope, m_grupo.id(), m_tabs);
    m_tabs->addTab(alumnosTab, tabIcon(QStringLiteral("groups"), primary),
                   QStringLiteral("Alumnos Matriculados"));
    m_tabs->addTab(rasgosTab, tabIcon(QStringLiteral("rule"), primary), QStringLiteral("Rasgos a Evaluar"));
    layout->addWidget(m_tabs, 1);

    // The provider is shared through the scope, so changes made outside this page arrive here too.
    // Naming this as context ends the connection when the page is destroyed.
    connect(&m_scope.get<AlumnoProvider>(), &AlumnoProvider::changed, this, [this] { _rebuildAlumnos(); });
    _rebuildAlumnos();
    // The zero delay puts the load after the constructor has returned, so the creator can place
    // the page first; the call is dropped if the page is destroyed before it is due.
    QTimer::singleShot(0, this, [this] { _loadAlumnos(); });
}

void GrupoDetallePage::_loadAlumnos() {
    // Set before the load, not after it: while it is false _rebuildAlumnos shows the busy
    // indicator whatever the provider holds, so a changed signal sent during the load could not
    // bring up the students.
    m_loaded = true;
    // On success the changed signal is relied on to redraw the list. On failure the page redraws
    // itself, so that the busy indicator drawn by the constructor does not stay.
    if (!runReported(m_scope, QStringLiteral("No se pudieron cargar los alumnos"),
                     [this] { m_scope.get<AlumnoProvider>().loadAlumnos(m_grupo.id()); }))
        _rebuildAlumnos();
}

void GrupoDetallePage::_rebuildAlumnos() {
    const AlumnoProvider& holder = m_scope.get<AlumnoProvider>();
    QList<Alumno> alumnos;
    // The provider's list is not tied to this page, so students of other groups are left out here;
    // the count, the empty state and the cards work from the filtered list.
    for (const Alumno& alumno : holder.alumnos()) {
        if (alumno.grupoId() == m_grupo.id())
            alumnos.append(alumno);
    }

    QWidget* body = nullptr;
    // Waiting is tested before emptiness, otherwise a group whose students are still being loaded
    // would be shown as having none.
    if (!m_loaded || holder.isLoading()) {
        body = makeCenteredBusy();
    } else if (alumnos.isEmpty()) {
        QPushButton* add =
            makeButton(QStringLiteral("Inscribir Alumno"), StyleRole::Primary, QStringLiteral("add"));
        add->setObjectName(QStringLiteral("inscribirAlumnoButton"));
        connect(add, &QPushButton::clicked, this, [this] { _openAlumnoForm(std::nullopt); });
        body = makeEmptyState(QStringLiteral("person_off"),
                              QStringLiteral("No hay alumnos adscritos a este grupo"), _alumnoActions(add));
    } else {
        QLabel* count = makeLabel(QStringLiteral("Alumnos Matriculados (%1)").arg(alumnos.size()),
                                  StyleRole::SectionTitle);
        count->setObjectName(QStringLiteral("alumnosCount"));
        QPushButton* add =
            makeButton(QStringLiteral("Inscribir Alumno"), StyleRole::Text, QStringLiteral("add"));
        add->setObjectName(QStringLiteral("inscribirAlumnoButton"));
        connect(add, &QPushButton::clicked, this, [this] { _openAlumnoForm(std::nullopt); });
        QList<QWidget*> cards;
        for (const Alumno& alumno : alumnos)
            cards.append(_buildAlumnoCard(alumno));
        body = makeCardList(count, _alumnoActions(add), cards);
    }
    replaceInLayout(m_alumnosLayout, m_alumnosBody, body);
}

QWidget* GrupoDetallePage::_buildAlumnoCard(const Alumno& alumno) {
    QFrame* card = makeCard();
    card->setObjectName(QStringLiteral("alumnoCard"));
    // The id travels with the card as a dynamic property; eventFilter recognises a card by it and
    // opens the record it names.
    card->setProperty("alumnoId", alumno.id());
    card->setCursor(Qt::PointingHandCursor);
    card->setToolTip(QStringLiteral("Ver la ficha del alumno"));
    card->installEventFilter(this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    const bool femenino = isFemenino(alumno);
    // The bundled icon font predates "face_3"; this face is the closest one it has.
    QLabel* badge =
        femenino ? makeCircleBadge(QStringLiteral("face_retouching_natural"), QColor(0xEC407A),
                                   QColor(0xFCE4EC), 40, 24, card)
                 : makeCircleBadge(QStringLiteral("face"), QColor(0x42A5F5), QColor(0xE3F2FD), 40, 24, card);
    badge->setObjectName(QStringLiteral("alumnoBadge"));
    badge->setProperty("badge", femenino ? QStringLiteral("pink") : QStringLiteral("blue"));
    row->addWidget(badge);
    auto* name = new ElidedLabel(alumno.nombreCompleto(), card);
    name->setObjectName(QStringLiteral("alumnoNombre"));
    name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 500; color: #212121;"));
    row->addWidget(name, 1);
    QToolButton* edit = makeRowButton(QStringLiteral("edit"), kBlue, QStringLiteral("Editar información"),
                                      QStringLiteral("editAlumnoButton"), card);
    // The student is captured by value because the list it comes from is local to _rebuildAlumnos
    // and is gone by the time the button is clicked.
    connect(edit, &QToolButton::clicked, this, [this, alumno] { _openAlumnoForm(alumno); });
    QToolButton* remove = makeRowButton(QStringLiteral("delete"), kRed, QStringLiteral("Baja"),
                                        QStringLiteral("deleteAlumnoButton"), card);
    connect(remove, &QToolButton::clicked, this, [this, alumno] { _confirmDelete(alumno); });
    row->addWidget(edit);
    row->addWidget(remove);
    return card;
}

bool GrupoDetallePage::eventFilter(QObject* watched, QEvent* event) {
    // An object without the property is not a card and gets the default treatment; the widget test
    // makes the cast below valid.
    const QVariant alumnoId = watched->property("alumnoId");
    if (!alumnoId.isValid() || !watched->isWidgetType())
        return QFrame::eventFilter(watched, event);
    switch (cardClickOf(*static_cast<QWidget*>(watched), *event)) {
    case CardClick::Pressed:
        return true;
    case CardClick::Clicked:
        StudentRecordPage::open(m_scope, m_grupo.id(), m_grupo.nombreGenerado(), alumnoId.toString());
        return true;
    case CardClick::Other:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// Makes add a child of the new row, after the import button, and returns the row without a parent;
// the caller has to place it.
QWidget* GrupoDetallePage::_alumnoActions(QPushButton* add) {
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QPushButton* importar = makeButton(QStringLiteral("Importar alumnos…"), StyleRole::Outlined,
                                       QStringLiteral("upload_file"), actions);
    importar->setObjectName(QStringLiteral("importarAlumnosButton"));
    importar->setToolTip(QStringLiteral("Agregar los alumnos de una lista en Excel o CSV"));
    connect(importar, &QPushButton::clicked, this, [this] { _importAlumnos(); });
    add->setParent(actions);
    row->addWidget(importar);
    row->addWidget(add);
    return actions;
}

void GrupoDetallePage::_importAlumnos() {
    const std::optional<QString> path =
        m_scope.dialogs().chooseOpenFile(this, QStringLiteral("Importar alumnos"),
                                         QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                         QStringLiteral("Listas de alumnos (*.xlsx *.csv)"));
    if (!path)
        return;
    auto* dialog = new ImportarAlumnosDialog(m_scope, m_grupo.id(), *path, this);
    // show() returns at once, so the dialog cannot live on the stack; it deletes itself when
    // closed, and window modality blocks this window meanwhile.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}

void GrupoDetallePage::_openAlumnoForm(const std::optional<Alumno>& alumno) {
    m_scope.dialogs().openForm(this, new AddAlumnoPage(m_scope, m_grupo.id(), alumno));
}

void GrupoDetallePage::_confirmDelete(const Alumno& alumno) {
    if (!m_scope.dialogs().confirm(
            this, QStringLiteral("Revocar Alumno"),
            QStringLiteral("¿Estás seguro de que deseas eliminar a este estudiante del listado?"),
            QStringLiteral("Descartar")))
        return;
    // The page may be destroyed while the deletion runs. m_scope is a member, so it may be read
    // afterwards only if the page still exists.
    QPointer<GrupoDetallePage> self(this);
    if (!runReported(m_scope, QStringLiteral("No se pudo dar de baja al alumno"),
                     [&] { m_scope.get<AlumnoProvider>().deleteAlumno(alumno); }))
        return;
    if (self)
        m_scope.snackBar().showMessage(QStringLiteral("Estudiante descartado"), SnackKind::Success);
}

} // namespace tavoru
