/*
 * Shows the groups of one school and handles adding, editing and deleting them, as well as
 * deleting the school itself. The groups live in the shared GrupoProvider; each of its changes
 * makes the page filter out its own school's groups into m_shown and rebuild the body. Loading is
 * deferred to the event loop, and m_loadedFor records the school whose load has been started, so
 * the busy indicator stays until it matches the current one. Choosing a group and deleting the
 * school are passed on to the owner through two callbacks.
 */
#include "EscuelaDetallePage.h"

#include "AddCentroTrabajoPage.h"
#include "AddGrupoPage.h"
#include "AlumnoProvider.h"
#include "AppScope.h"
#include "BusyIndicator.h"
#include "CardClick.h"
#include "CentroTrabajoProvider.h"
#include "DialogService.h"
#include "GrupoProvider.h"
#include "HeaderBar.h"
#include "RecordForm.h"
#include "SnackBar.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {
const QColor kGrey(0x757575);
const QColor kBlue(0x1976D2);
const QColor kRed(0xD32F2F);
} // namespace

EscuelaDetallePage::EscuelaDetallePage(AppScope& scope, CentroTrabajo centro,
                                       std::function<void(const Grupo&)> onGrupoSelected,
                                       std::function<void()> onDeleted, QWidget* parent)
    : QFrame(parent)
    , m_scope(scope)
    , m_centro(std::move(centro))
    , m_onGrupoSelected(std::move(onGrupoSelected))
    , m_onDeleted(std::move(onDeleted))
    , m_title(nullptr)
    , m_bodyLayout(nullptr) {
    setObjectName(QStringLiteral("escuelaDetallePage"));
    setRole(this, StyleRole::Page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new HeaderBar(QMargins(16, 8, 8, 8), 10, this);
    QHBoxLayout* barRow = bar->row();
    barRow->addWidget(makeIconLabel(QStringLiteral("location_city"), kGrey, 28, bar));
    m_title = new ElidedLabel(m_centro.nombre(), bar);
    m_title->setObjectName(QStringLiteral("escuelaTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #212121;"));
    barRow->addWidget(m_title, 1);
    QPushButton* ajustes =
        makeButton(QStringLiteral("Ajustes"), StyleRole::BlueText, QStringLiteral("edit"), bar);
    ajustes->setObjectName(QStringLiteral("ajustesButton"));
    connect(ajustes, &QPushButton::clicked, this,
            [this] { m_scope.dialogs().openForm(this, new AddCentroTrabajoPage(m_scope, m_centro)); });
    QPushButton* baja =
        makeButton(QStringLiteral("Dar de baja"), StyleRole::RedText, QStringLiteral("delete"), bar);
    baja->setObjectName(QStringLiteral("darDeBajaButton"));
    connect(baja, &QPushButton::clicked, this, [this] { _confirmDeleteCentro(); });
    barRow->addWidget(ajustes);
    barRow->addWidget(baja);
    layout->addWidget(bar);

    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_bodyLayout, 1);

    // Connected before the load is scheduled, so changes raised while loading redraw the body. The
    // direct call after it shows the busy indicator, since m_loadedFor does not match the school
    // yet.
    connect(&m_scope.get<GrupoProvider>(), &GrupoProvider::changed, this, [this] { _rebuildGrupos(); });
    _rebuildGrupos();
    _scheduleLoad();
}

// For the same school only the record and the title change, and the groups on screen stay. Another
// id starts over with a new load.
void EscuelaDetallePage::setCentro(const CentroTrabajo& centro) {
    const bool otherSchool = centro.id() != m_centro.id();
    m_centro = centro;
    m_title->setFullText(centro.nombre());
    if (otherSchool) {
        // Matters when the page goes from school A to B and back to A before the timers run: if A
        // were still noted as loaded, the body would be drawn as ready before its new load.
        m_loadedFor.clear();
        _rebuildGrupos();
        _scheduleLoad();
    }
}

void EscuelaDetallePage::_scheduleLoad() {
    // After the current frame, so the panel shows before the store is read.
    const QString id = m_centro.id();
    // With `this` as context the call is dropped if the page is destroyed first. The id is
    // captured by value to tell which school the load was meant for.
    QTimer::singleShot(0, this, [this, id] {
        // The page has moved to another school since, and setCentro has scheduled a load for that
        // one.
        if (id != m_centro.id())
            return;
        // Set before loading, so that a change signalled during the load already finds the school
        // matching and can draw its groups.
        m_loadedFor = id;
        // A failed load may end without a change signal, so the body is redrawn here to replace
        // the busy indicator put up earlier.
        if (!runReported(m_scope, QStringLiteral("No se pudieron cargar los grupos"),
                         [&] { m_scope.get<GrupoProvider>().loadGrupos(id); }))
            _rebuildGrupos();
    });
}

void EscuelaDetallePage::_rebuildGrupos() {
    const GrupoProvider& holder = m_scope.get<GrupoProvider>();
    // The provider is shared and may hold another school's groups, so only those of this school
    // are kept. eventFilter looks up clicked cards in the same list.
    m_shown.clear();
    for (const Grupo& grupo : holder.grupos()) {
        if (grupo.centroTrabajoId() == m_centro.id())
            m_shown.append(grupo);
    }

    QWidget* body = nullptr;
    // Tested before the empty case, so a school whose groups have not been read yet is not shown
    // as having none.
    if (m_loadedFor != m_centro.id() || holder.isLoading()) {
        body = makeCenteredBusy();
    } else if (m_shown.isEmpty()) {
        QPushButton* add =
            makeButton(QStringLiteral("Agregar Grupo"), StyleRole::Primary, QStringLiteral("add"));
        add->setObjectName(QStringLiteral("agregarGrupoButton"));
        connect(add, &QPushButton::clicked, this, [this] { _openGrupoForm(std::nullopt); });
        body = makeEmptyState(QStringLiteral("category"),
                              QStringLiteral("Esta escuela no tiene grupos activos."), add);
    } else {
        QPushButton* add = makeButton(QStringLiteral("Nuevo Grupo"), StyleRole::Text, QStringLiteral("add"));
        add->setObjectName(QStringLiteral("nuevoGrupoButton"));
        connect(add, &QPushButton::clicked, this, [this] { _openGrupoForm(std::nullopt); });
        QList<QWidget*> cards;
        for (const Grupo& grupo : std::as_const(m_shown))
            cards.append(_buildGrupoCard(grupo));
        body =
            makeCardList(makeLabel(QStringLiteral("Grupos Vigentes"), StyleRole::SectionTitle), add, cards);
    }
    replaceInLayout(m_bodyLayout, m_body, body);
}

QWidget* EscuelaDetallePage::_buildGrupoCard(const Grupo& grupo) {
    QFrame* card = makeCard();
    card->setObjectName(QStringLiteral("grupoCard"));
    // Marks the card for eventFilter, which reads the id from it. The filter is installed on the
    // card alone, so the edit and delete buttons keep their own clicks.
    card->setProperty("grupoId", grupo.id());
    card->setCursor(Qt::PointingHandCursor);
    card->installEventFilter(this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    const ThemeData theme = m_scope.theme();
    row->addWidget(
        makeCircleBadge(QStringLiteral("menu_book"), theme.primary, theme.primaryContainer, 40, 22, card));
    auto* name = new ElidedLabel(grupo.nombreGenerado(), card);
    name->setObjectName(QStringLiteral("grupoNombre"));
    name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #212121;"));
    row->addWidget(name, 1);
    QToolButton* edit = makeRowButton(QStringLiteral("edit"), kBlue, QStringLiteral("Editar grupo"),
                                      QStringLiteral("editGrupoButton"), card);
    // The group is captured by value: the parameter refers to an entry of m_shown, which the next
    // rebuild clears. The delete button below does the same.
    connect(edit, &QToolButton::clicked, this, [this, grupo] { _openGrupoForm(grupo); });
    QToolButton* remove = makeRowButton(QStringLiteral("delete"), kRed, QStringLiteral("Eliminar grupo"),
                                        QStringLiteral("deleteGrupoButton"), card);
    connect(remove, &QToolButton::clicked, this, [this, grupo] { _confirmDeleteGrupo(grupo); });
    row->addWidget(edit);
    row->addWidget(remove);
    row->addWidget(makeIconLabel(QStringLiteral("chevron_right"), QColor(0x9E9E9E), 24, card));
    return card;
}

bool EscuelaDetallePage::eventFilter(QObject* watched, QEvent* event) {
    const QVariant grupoId = watched->property("grupoId");
    if (!grupoId.isValid())
        return QFrame::eventFilter(watched, event);
    // Only objects with a grupoId get this far, and _buildGrupoCard sets it on frames, so the cast
    // holds.
    switch (cardClickOf(*static_cast<QWidget*>(watched), *event)) {
    case CardClick::Pressed:
        return true;
    case CardClick::Clicked:
        for (const Grupo& grupo : std::as_const(m_shown)) {
            if (grupo.id() == grupoId.toString()) {
                // Copied because the callback lets the owner replace this page, and m_shown with
                // it. The loop is left right after the call.
                const Grupo chosen = grupo;
                m_onGrupoSelected(chosen);
                break;
            }
        }
        return true;
    case CardClick::Other:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// An empty `grupo` opens the form for a new group, a set one for editing it. The current school's
// id is passed in both cases.
void EscuelaDetallePage::_openGrupoForm(const std::optional<Grupo>& grupo) {
    m_scope.dialogs().openForm(this, new AddGrupoPage(m_scope, m_centro.id(), grupo));
}

void EscuelaDetallePage::_confirmDeleteGrupo(const Grupo& grupo) {
    if (!m_scope.dialogs().confirm(
            this, QStringLiteral("Eliminar Grupo"),
            QStringLiteral("¿Estás seguro de que deseas borrar este grupo? Se eliminarán los alumnos."),
            QStringLiteral("Eliminar")))
        return;
    // The reference comes from the delete button's handler, and the deletion can rebuild the cards
    // and that button with them, so the work is done on a copy.
    const Grupo target = grupo;
    // Becomes null if the page is destroyed during the deletion, in which case the message below
    // is skipped.
    QPointer<EscuelaDetallePage> self(this);
    if (!runReported(m_scope, QStringLiteral("No se pudo eliminar el grupo"), [&] {
            // Students go first: if this throws, the group is not deleted and its remaining
            // students still have their group.
            m_scope.get<AlumnoProvider>().deleteAlumnosPorGrupo(target.id());
            m_scope.get<GrupoProvider>().deleteGrupo(target);
        }))
        return;
    if (self)
        m_scope.snackBar().showMessage(QStringLiteral("Grupo eliminado"), SnackKind::Success);
}

void EscuelaDetallePage::_confirmDeleteCentro() {
    if (!m_scope.dialogs().confirm(this, QStringLiteral("Eliminar Escuela"),
                                   QStringLiteral("¿Estás seguro de que deseas borrar esta escuela? Se "
                                                  "eliminarán en cascada todos sus grupos y alumnos."),
                                   QStringLiteral("Eliminar Todo")))
        return;
    // Taken once, so each step below works on the same school even if m_centro is replaced while
    // the providers report changes.
    const QString centroId = m_centro.id();
    QPointer<EscuelaDetallePage> self(this);
    if (!runReported(m_scope, QStringLiteral("No se pudo eliminar la escuela"), [&] {
            auto& grupos = m_scope.get<GrupoProvider>();
            auto& alumnos = m_scope.get<AlumnoProvider>();
            // The school's active groups as stored now, whatever the holder happened to hold.
            grupos.loadGrupos(centroId);
            // A separate list, because the deletions that follow may change the one the provider
            // holds.
            const QList<Grupo> activos = grupos.grupos();
            for (const Grupo& grupo : activos)
                alumnos.deleteAlumnosPorGrupo(grupo.id());
            // Works from the inside out. For a school with two groups, the students are deleted in
            // two calls, then the groups in one, then the school; an exception at any step skips
            // those after it, so the school is not removed before its contents.
            grupos.deleteGruposPorEscuela(centroId);
            m_scope.get<CentroTrabajoProvider>().deleteCentro(centroId);
        }))
        return;
    if (!self)
        return;
    m_scope.snackBar().showMessage(QStringLiteral("Escuela eliminada exitosamente"), SnackKind::Success);
    // Comes last because the owner replaces this page in response, so no member may be used
    // afterwards.
    m_onDeleted();
}

} // namespace tavoru
