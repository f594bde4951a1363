/*
 * Shows a group's activities of one trimester, sorted into a card per formative field, and lets
 * the teacher add, rename, move, delete and grade them. The data is not kept here: traits,
 * evidences, students and grades are read from four shared holders each time the body is built. A
 * click leads to a dialog or menu, then to a write on a holder, and the holder's change signal
 * schedules a new body. The tab's own state is the set of opened evidences, kept by id so that it
 * survives these rebuilds. Writes run inside runReported, which gets the message for a failure.
 */
#include "EvidenciasTab.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "CalificacionDialog.h"
#include "CalificacionProvider.h"
#include "CampoSection.h"
#include "DialogService.h"
#include "EvidenciaProvider.h"
#include "FormativeFieldStyle.h"
#include "FormativeFields.h"
#include "GradeBands.h"
#include "Icons.h"
#include "ModalSheet.h"
#include "NameLink.h"
#include "NuevaEvidenciaDialog.h"
#include "RasgoEvaluacionProvider.h"
#include "RebuiltBody.h"
#include "RecordForm.h"
#include "RenombrarEvidenciaDialog.h"
#include "SinRasgosDialog.h"
#include "SnackBar.h"
#include "SpanishDates.h"
#include "TraitPercentages.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {

const QColor kBlue(0x1976D2);
const QColor kRed(0xD32F2F);
const QColor kPink(0xEC407A);

QLabel* makeChip(const QString& text, const QColor& color, const QString& objectName, QWidget* parent) {
    QLabel* chip = makeLabel(text, std::nullopt, parent);
    chip->setObjectName(objectName);
    chip->setStyleSheet(chipStyle(color));
    return chip;
}

// The avatar of a student: pink with a girl's face for "femenino", blue with a neutral one otherwise.
QLabel* makeAvatar(const Alumno& alumno, QWidget* parent) {
    // The comparison ignores case, so "Femenino" matches as well. An empty or other value gets the
    // neutral face.
    const bool femenino = alumno.genero().toLower() == QLatin1String("femenino");
    const QColor color = femenino ? kPink : kBlue;
    QLabel* avatar =
        makeCircleBadge(femenino ? QStringLiteral("face_retouching_natural") : QStringLiteral("face"), color,
                        withAlpha(color, 0.15), 32, 22, parent);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setProperty("femenino", femenino);
    return avatar;
}

} // namespace

// The group and trimester are fixed for the life of the tab; another choice needs another tab.
EvidenciasTab::EvidenciasTab(AppScope& scope, QString grupoId, int trimestre, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_grupoId(std::move(grupoId))
    , m_trimestre(trimestre)
    , m_body(new RebuiltBody([this] { return _buildBody(); }, this)) {
    setObjectName(QStringLiteral("evidenciasTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    // The casts give the four holders one common type, so that a single loop can connect them. The
    // body is the receiver, so Qt drops the connections when it is destroyed, even if the holders
    // live on.
    for (RecordProvider* holder : {static_cast<RecordProvider*>(&m_scope.get<RasgoEvaluacionProvider>()),
                                   static_cast<RecordProvider*>(&m_scope.get<EvidenciaProvider>()),
                                   static_cast<RecordProvider*>(&m_scope.get<AlumnoProvider>()),
                                   static_cast<RecordProvider*>(&m_scope.get<CalificacionProvider>())})
        connect(holder, &RecordProvider::changed, m_body, &RebuiltBody::scheduleRebuild);
    // The first fill is done directly, because no holder has to change before the tab is shown.
    m_body->rebuildNow();
}

// The holder is shared and may list traits of other groups, so they are filtered by this tab's
// group on each call.
QList<RasgoEvaluacion> EvidenciasTab::_rasgos() const {
    QList<RasgoEvaluacion> rasgos;
    for (const RasgoEvaluacion& rasgo : m_scope.get<RasgoEvaluacionProvider>().rasgos()) {
        if (rasgo.grupoId() == m_grupoId)
            rasgos.append(rasgo);
    }
    return rasgos;
}

// Deleted students can still be in the holder's list; without this check they would get a line and
// a grade chip.
QList<Alumno> EvidenciasTab::_alumnos() const {
    QList<Alumno> alumnos;
    for (const Alumno& alumno : m_scope.get<AlumnoProvider>().alumnos()) {
        if (alumno.grupoId() == m_grupoId && !alumno.isDeleted())
            alumnos.append(alumno);
    }
    return alumnos;
}

// The traits are collected once and reused for the sections. Capturing them by reference is sound
// because makeCamposColumn calls the function before it returns and does not store it.
QWidget* EvidenciasTab::_buildBody() {
    const QList<RasgoEvaluacion> rasgos = _rasgos();
    return makeCamposColumn(QStringLiteral("evidenciasBody"),
                            [&](const QString& campo) { return _buildCampoSection(campo, rasgos); });
}

// The field's traits serve two ends here: they decide which evidences belong in the card, and they
// become the choices in each row's trait menu.
QWidget* EvidenciasTab::_buildCampoSection(const QString& campo, const QList<RasgoEvaluacion>& rasgos) {
    QList<RasgoEvaluacion> rasgosCampo;
    for (const RasgoEvaluacion& rasgo : rasgos) {
        if (rasgo.campoFormativo() == campo)
            rasgosCampo.append(rasgo);
    }

    const CampoCard card = makeCampoCard(campo);
    QPushButton* nueva = makeCampoAction(card, campo, QStringLiteral("Nueva Actividad"),
                                         QStringLiteral("nuevaActividadButton"));
    // The field name is copied into the handler, since the click comes long after this function's
    // reference argument has gone.
    connect(nueva, &QPushButton::clicked, this, [this, campo] { _showAddEvidenciaDialog(campo); });

    bool any = false;
    // The holder's order is kept. Evidences that are deleted, or of another group or trimester,
    // are passed over before the trait is looked up.
    for (const Evidencia& evidencia : m_scope.get<EvidenciaProvider>().evidencias()) {
        if (evidencia.isDeleted() || evidencia.grupoId() != m_grupoId || evidencia.trimestre() != m_trimestre)
            continue;
        // An evidence belongs to the field of its active trait; with its trait deleted it shows nowhere.
        const auto rasgo =
            std::find_if(rasgosCampo.cbegin(), rasgosCampo.cend(),
                         [&](const RasgoEvaluacion& r) { return r.id() == evidencia.rasgoId(); });
        if (rasgo == rasgosCampo.cend())
            continue;
        // While no row has been added `any` is false and the row counts as the first. With two
        // matching evidences the first gets no rule above it and the second gets one.
        addCampoRow(card, _buildEvidenciaRow(evidencia, *rasgo, rasgosCampo), !any);
        any = true;
    }
    // Reached also when the group has activities, but none of this trimester under one of this
    // field's traits.
    if (!any) {
        auto* empty = new QWidget(card.card);
        empty->setObjectName(QStringLiteral("sinActividades"));
        auto* lines = new QVBoxLayout(empty);
        lines->setContentsMargins(16, 18, 16, 10);
        lines->setSpacing(4);
        QLabel* title = makeLabel(QStringLiteral("Sin actividades registradas"), std::nullopt, empty);
        title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold; color: #616161;"));
        title->setAlignment(Qt::AlignHCenter);
        QLabel* hint = makeLabel(QStringLiteral("Agrega una actividad para registrar calificaciones."),
                                 StyleRole::Muted, empty);
        hint->setAlignment(Qt::AlignHCenter);
        lines->addWidget(title);
        lines->addWidget(hint);
        card.column->addWidget(empty);
    }
    return card.card;
}

// Builds one activity: a line with date, name, trait, average and buttons, and under it the list
// of students when the activity is open. The handlers hold copies of the evidence and not
// references, because the holder's list can change before a click arrives. What they pass on is
// therefore the record as it was when the row was built.
QWidget* EvidenciasTab::_buildEvidenciaRow(const Evidencia& evidencia, const RasgoEvaluacion& rasgo,
                                           const QList<RasgoEvaluacion>& rasgosCampo) {
    const QColor color(QRgb(colorForCampo(rasgo.campoFormativo())));
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("evidenciaRow"));
    row->setProperty("evidenciaId", evidencia.id());
    auto* rowColumn = new QVBoxLayout(row);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(0);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(16, 8, 8, 8);
    line->setSpacing(8);
    QLabel* fecha = makeChip(fechaCorta(evidencia.fechaCreacion().date()), QColor(0x546E7A),
                             QStringLiteral("fechaChip"), row);
    // One width for every date, so the names line up down the list.
    fecha->setAlignment(Qt::AlignCenter);
    // The width is that of a sample date plus 28 pixels. The chip's style pads 12 on both sides,
    // 24 together, which leaves 4 to spare. As a minimum it does not cut a wider date; such a chip
    // would just grow.
    fecha->setMinimumWidth(fecha->fontMetrics().horizontalAdvance(QStringLiteral("30 Sep, 2025")) + 28);
    line->addWidget(fecha);
    auto* nombre = new ElidedLabel(evidencia.nombre(), row);
    nombre->setObjectName(QStringLiteral("evidenciaNombre"));
    nombre->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; color: #212121;"));
    line->addWidget(nombre, 1);

    auto* rasgoChip = new QToolButton(row);
    rasgoChip->setObjectName(QStringLiteral("rasgoChip"));
    rasgoChip->setText(rasgo.nombre());
    rasgoChip->setToolButtonStyle(Qt::ToolButtonTextOnly);
    rasgoChip->setPopupMode(QToolButton::InstantPopup);
    rasgoChip->setCursor(Qt::PointingHandCursor);
    // The style has to name QToolButton, as the default selector is for labels. The added rule
    // hides the small menu arrow, so the button looks like the other chips.
    rasgoChip->setStyleSheet(chipStyle(color, QStringLiteral("QToolButton")) +
                             QStringLiteral(" QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(rasgoChip);
    menu->setObjectName(QStringLiteral("rasgoMenu"));
    // The menu offers the traits of this field alone, so an activity can change its trait here but
    // not its field. The present trait carries the check mark.
    for (const RasgoEvaluacion& opcion : rasgosCampo) {
        QAction* action = menu->addAction(etiquetaRasgo(opcion));
        action->setData(opcion.id());
        action->setCheckable(true);
        action->setChecked(opcion.id() == rasgo.id());
        connect(action, &QAction::triggered, this,
                [this, evidencia, opcion] { _moverEvidencia(evidencia, opcion); });
    }
    rasgoChip->setMenu(menu);
    line->addWidget(rasgoChip);

    // An activity without an average gets no chip at all, so the buttons follow the trait
    // directly. The colour comes from the band in which the average falls.
    if (const std::optional<double> promedio =
            m_scope.get<CalificacionProvider>().getPromedioEvidencia(evidencia.id()))
        line->addWidget(makeChip(unDecimal(*promedio), colorForBand(gradeBand(promedio)),
                                 QStringLiteral("promedioChip"), row));

    QToolButton* renombrar =
        makeRowButton(QStringLiteral("edit"), kBlue, QStringLiteral("Renombrar actividad"),
                      QStringLiteral("renombrarButton"), row);
    connect(renombrar, &QToolButton::clicked, this,
            [this, evidencia] { _showEditEvidenciaDialog(evidencia); });
    QToolButton* eliminar =
        makeRowButton(QStringLiteral("delete_outline"), kRed, QStringLiteral("Eliminar actividad"),
                      QStringLiteral("eliminarButton"), row);
    connect(eliminar, &QToolButton::clicked, this, [this, evidencia] { _confirmDeleteEvidencia(evidencia); });
    // A rebuilt row finds its open or closed state again through the evidence's id, not through
    // the old widget.
    const bool expanded = m_expanded.contains(evidencia.id());
    QToolButton* expand =
        makeRowButton(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                      QColor(0x616161), QString(), QStringLiteral("expandButton"), row);
    line->addWidget(renombrar);
    line->addWidget(eliminar);
    line->addWidget(expand);
    rowColumn->addLayout(line);

    // The students are built only when the evidence is opened: a trimester holds many evidences.
    QWidget* alumnos = expanded ? _buildAlumnosList(evidencia) : nullptr;
    if (alumnos)
        rowColumn->addWidget(alumnos);
    // The handler looks the state up at the moment of the click instead of using the value from
    // when the row was built, so it toggles what m_expanded holds then.
    connect(expand, &QToolButton::clicked, this,
            [this, id = evidencia.id()] { _setExpanded(id, !m_expanded.contains(id)); });
    return row;
}

// Changes the set and asks for a new body; the arrow and the student list follow from the set when
// the row is built again, so neither is touched here.
void EvidenciasTab::_setExpanded(const QString& evidenciaId, bool expanded) {
    if (expanded)
        m_expanded.insert(evidenciaId);
    else
        m_expanded.remove(evidenciaId);
    m_body->scheduleRebuild();
}

// One line per student of the group, in the holder's order, with avatar, linked name and grade
// chip. Students without a grade are listed too, since the chip is also the way to enter one.
QWidget* EvidenciasTab::_buildAlumnosList(const Evidencia& evidencia) {
    auto* list = new QFrame;
    list->setObjectName(QStringLiteral("alumnosList"));
    list->setStyleSheet(
        QStringLiteral("#alumnosList { background: #FAFAFA; border-top: 1px solid #EEEEEE; }"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(24, 6, 16, 8);
    column->setSpacing(2);
    const CalificacionProvider& calificaciones = m_scope.get<CalificacionProvider>();
    for (const Alumno& alumno : _alumnos()) {
        auto* line = new QWidget(list);
        line->setObjectName(QStringLiteral("alumnoLine"));
        line->setProperty("alumnoId", alumno.id());
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 3, 0, 3);
        row->setSpacing(12);
        row->addWidget(makeAvatar(alumno, line));
        auto* nombre = new NameLink(alumno.nombreCompleto(), line);
        nombre->setObjectName(QStringLiteral("alumnoNombre"));
        // The tab does not open the student's page; it sends the id to whoever is connected to
        // fichaRequested.
        connect(nombre, &NameLink::clicked, this, [this, id = alumno.id()] { Q_EMIT fichaRequested(id); });
        nombre->setStyleSheet(QStringLiteral("font-size: 14px; color: #212121;"));
        row->addWidget(nombre, 1);
        const auto grade = calificaciones.getCalificacion(evidencia.id(), alumno.id());
        // A missing record becomes an empty optional, which shows as a dash in grey. A stored
        // grade of 0 is still a value and goes through the normal formatting and bands.
        const std::optional<double> valor = grade ? std::optional<double>(grade->valor()) : std::nullopt;
        const QColor band = colorForBand(gradeBand(valor));
        auto* chip = new QPushButton(unDecimal(valor, QStringLiteral("—")), line);
        chip->setObjectName(QStringLiteral("gradeChip"));
        chip->setProperty("alumnoId", alumno.id());
        chip->setFixedWidth(70);
        chip->setCursor(Qt::PointingHandCursor);
        // On hover the same colour is laid on at alpha 60 instead of the chip's usual 31, about
        // twice as strong.
        chip->setStyleSheet(chipStyle(band, QStringLiteral("QPushButton")) +
                            QStringLiteral(" QPushButton:hover { background: %1; }").arg(cssRgba(band, 60)));
        connect(chip, &QPushButton::clicked, this,
                [this, alumno, evidencia] { _showGradeInput(alumno, evidencia); });
        row->addWidget(chip);
        column->addWidget(line);
    }
    return list;
}

// The traits are read again on the click, not taken from the built body, so the choice reflects
// what the holder lists at that moment.
void EvidenciasTab::_showAddEvidenciaDialog(const QString& campo) {
    QList<RasgoEvaluacion> rasgosCampo;
    for (const RasgoEvaluacion& rasgo : _rasgos()) {
        if (rasgo.campoFormativo() == campo)
            rasgosCampo.append(rasgo);
    }
    // An evidence needs a trait to belong to, so without one the entry dialog is not opened.
    // Accepting the notice leads on to configurarRasgosRequested, and the activity has to be
    // started anew afterwards.
    if (rasgosCampo.isEmpty()) {
        auto* notice = new SinRasgosDialog(campo, this);
        connect(notice, &QDialog::accepted, this, &EvidenciasTab::configurarRasgosRequested);
        openAsSheet(notice);
        return;
    }
    // The result tells the dialog whether the activity was stored: false after a failed write,
    // true once it is in, whatever the reload of the grades does.
    auto save = [this](const NuevaEvidenciaDialog::Entrada& entrada) {
        if (!runReported(m_scope, QStringLiteral("No se pudo guardar la actividad."), [&] {
                m_scope.get<EvidenciaProvider>().addEvidencia(m_grupoId, m_trimestre, entrada.nombre,
                                                              entrada.rasgoId, entrada.fecha);
            }))
            return false;
        // Stored: the dialog closes even if the reload fails (which is reported), so a second
        // click cannot store the evidence twice.
        recargarCalificaciones(m_scope);
        return true;
    };
    openAsSheet(new NuevaEvidenciaDialog(m_scope, rasgosCampo, save, this));
}

// Just the name is handed to copyWith; the trait is not mentioned. The result of the write goes
// back to the dialog, and the grades are not loaded again, as they are after adding or moving an
// activity.
void EvidenciasTab::_showEditEvidenciaDialog(const Evidencia& evidencia) {
    auto save = [this, evidencia](const QString& nombre) {
        return runReported(m_scope, QStringLiteral("No se pudo guardar la actividad."), [&] {
            m_scope.get<EvidenciaProvider>().updateEvidencia(evidencia.copyWith(nombre));
        });
    };
    openAsSheet(new RenombrarEvidenciaDialog(evidencia.nombre(), save, this));
}

void EvidenciasTab::_confirmDeleteEvidencia(const Evidencia& evidencia) {
    const QString text =
        QStringLiteral("¿Estás seguro de eliminar \"%1\"? Todas las calificaciones asociadas "
                       "a esta actividad se perderán de forma permanente.")
            .arg(evidencia.nombre());
    // confirm answers before the code goes on, so nothing is deleted until the teacher has agreed.
    // Any other answer leaves here without a write or message.
    if (!m_scope.dialogs().confirm(this, QStringLiteral("¿Eliminar Actividad?"), text,
                                   QStringLiteral("Eliminar")))
        return;
    runReported(m_scope, QStringLiteral("No se pudo eliminar la actividad."),
                [&] { m_scope.get<EvidenciaProvider>().deleteEvidencia(evidencia); });
}

// Gives the activity another trait, called from the row's menu. Picking the trait it already has
// ends at once, with no write, reload or message.
void EvidenciasTab::_moverEvidencia(const Evidencia& evidencia, const RasgoEvaluacion& rasgo) {
    if (rasgo.id() == evidencia.rasgoId())
        return;
    const bool moved = runReported(m_scope, QStringLiteral("No se pudo re-asignar la actividad."), [&] {
        // The empty first argument stands for the name, which gets no new value; the second is the
        // new trait's id.
        m_scope.get<EvidenciaProvider>().updateEvidencia(evidencia.copyWith(std::nullopt, rasgo.id()));
    });
    // The order matters: after a failed write the grades are not loaded again. If the write
    // succeeds and the reload fails, the move stays stored, but the teacher sees the reload's
    // error and not the success message, which appears for two seconds when both went well.
    if (moved && recargarCalificaciones(m_scope))
        m_scope.snackBar().showMessage(QStringLiteral("Actividad re-asignada a: ") + rasgo.nombre(),
                                       SnackKind::Primary, 2000);
}

void EvidenciasTab::_showGradeInput(const Alumno& alumno, const Evidencia& evidencia) {
    // The grade is read from the holder on the click, not from the chip's text, which is formatted
    // for display. Without a record the dialog starts with no present grade.
    const auto grade = m_scope.get<CalificacionProvider>().getCalificacion(evidencia.id(), alumno.id());
    const std::optional<double> actual = grade ? std::optional<double>(grade->valor()) : std::nullopt;
    // The ids are all that the later write needs, so they are copied instead of the whole records.
    auto save = [this, alumnoId = alumno.id(), evidenciaId = evidencia.id()](double valor) {
        _saveGrade(alumnoId, evidenciaId, valor);
    };
    openAsSheet(
        new CalificacionDialog(m_scope, alumno.nombreCompleto(), evidencia.nombre(), actual, save, this));
}

// Called from the grade dialog with an already checked number. Mind the order of the ids:
// setCalificacion takes the student first and the evidence second, while getCalificacion takes
// them the other way round. Both are strings, so the compiler would not notice a swap.
void EvidenciasTab::_saveGrade(const QString& alumnoId, const QString& evidenciaId, double valor) {
    // The dialog is already closed: a failed write must still reach the teacher, and the chip keeps
    // the grade that is actually stored.
    runReported(m_scope, QStringLiteral("No se pudo guardar la calificación."),
                [&] { m_scope.get<CalificacionProvider>().setCalificacion(alumnoId, evidenciaId, valor); });
}

} // namespace tavoru
