/*
 * Picks a student at random with a spinning wheel and keeps the lists of who is on it and who is
 * off. The facts live in _state: handlers change it and then call _refresh, which brings the
 * widgets into line and rebuilds the rows of both lists. A spin runs from _spin, which draws the
 * target, through the animation, which only turns the wheel, to _spinFinished, which hands that
 * same target to _state. While _spinning is set, the handlers that would edit the lists from the
 * rows, the attendance switch or the restart button do nothing.
 */
#include "RuletaPage.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AsistenciaProvider.h"
#include "BusyIndicator.h"
#include "CountText.h"
#include "Icons.h"
#include "RecordForm.h"
#include "RuletaWheel.h"
#include "TopBar.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tavoru {

namespace {

constexpr int kExcludedRowHeight = 42;
// Four rows of 42 px; a longer list of excluded students scrolls inside this height.
constexpr int kExcludedMaxHeight = 168;
const QColor kOrange(0xE67E22);
const QColor kRed(0xC62828);
const QColor kGreen(0x2E7D32);

// One colour yields the whole chip: text and icon solid, the background at 10 % and the border at
// 30 %, which is also the background under the mouse. The translucent ones are written with
// HexArgb, since a plain name() would lose the alpha.
QPushButton* makeChip(const QString& text, const QString& icon, const QColor& color,
                      const QString& objectName) {
    auto* chip = new QPushButton(text);
    chip->setObjectName(objectName);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setIcon(materialIcon(icon, color, 16));
    chip->setIconSize(QSize(16, 16));
    chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                       " border-radius: 14px; padding: 4px 10px; font-size: 12px;"
                                       " font-weight: bold; }"
                                       "QPushButton:hover { background: %3; }")
                            .arg(color.name(), withAlpha(color, 0.10).name(QColor::HexArgb),
                                 withAlpha(color, 0.30).name(QColor::HexArgb)));
    return chip;
}

// A check box with its explanation as the tooltip, for the wheel's options.
QCheckBox* makeSwitch(const QString& text, const QString& toolTip, const QString& objectName) {
    auto* box = new QCheckBox(text);
    box->setObjectName(objectName);
    box->setToolTip(toolTip);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(QStringLiteral("QCheckBox { font-size: 13px; color: #2D3436; }"));
    return box;
}

QLabel* makeDot(const QColor& color) {
    auto* dot = new QLabel;
    // The radius of 7 px in the style is half this side, which makes the square a circle.
    dot->setFixedSize(14, 14);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(color.name()));
    return dot;
}

QScrollArea* makeScroll(QWidget* inner) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

// Puts `next` where `current` is in `layout`, keeping its place and stretch. The old widget is
// deleted later: the click that led here may still be running inside it.
void swapInLayout(QLayout* layout, QWidget*& current, QWidget* next) {
    // replaceWidget hands back the old layout item, which now belongs to the caller. Deleting that
    // item leaves the widget itself alive.
    delete layout->replaceWidget(current, next);
    // Out of the layout but still a child of the panel, the old widget would be drawn over its
    // successor until the deferred deletion runs.
    current->hide();
    current->deleteLater();
    // The reference is to the page's own member, so the next swap finds the widget that is now in
    // the layout.
    current = next;
}

} // namespace

RuletaPage::RuletaPage(AppScope& scope, QString grupoId, QString grupoNombre, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Ruleta - ") + grupoNombre, Leading::Back, parent)
    , _grupoId(std::move(grupoId))
    , _grupoNombre(std::move(grupoNombre))
    , _primary(scope.theme().primary)
    , _random(QRandomGenerator::securelySeeded())
    , _animation(new QVariantAnimation(this))
    , _stack(new QStackedWidget)
    , _reiniciar(new QToolButton) {
    setObjectName(QStringLiteral("ruletaPage"));
    _animation->setObjectName(QStringLiteral("ruletaSpinAnimation"));
    _animation->setDuration(kSpinMs);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    // The animated value is an offset from the angle at which the wheel last rested. _state keeps
    // that angle until finishSpin, so the sum grows from the resting position without a jump.
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _wheel->setRotation(_state.angle() + value.toDouble()); });
    connect(_animation, &QVariantAnimation::finished, this, &RuletaPage::_spinFinished);

    _reiniciar->setObjectName(QStringLiteral("reiniciarButton"));
    setRole(_reiniciar, StyleRole::TopbarButton);
    _reiniciar->setText(QStringLiteral("Reiniciar"));
    _reiniciar->setIcon(materialIcon(QStringLiteral("refresh"), Qt::white, 22));
    _reiniciar->setIconSize(QSize(22, 22));
    _reiniciar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _reiniciar->setCursor(Qt::PointingHandCursor);
    _reiniciar->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: bold;"));
    _reiniciar->hide();
    connect(_reiniciar, &QToolButton::clicked, this, &RuletaPage::_resetAll);
    topBar()->addTrailing(_reiniciar);

    QWidget* busy = makeCenteredBusy();
    busy->setObjectName(QStringLiteral("ruletaLoading"));
    // The first widget added to a stack becomes the current one, so the busy indicator shows until
    // the first _refresh. The wheel and its panel are not built yet; _refresh does that when there
    // is something to show.
    _stack->addWidget(busy);
    _vacio = makeStyledLabel(QStringLiteral("No hay alumnos en este grupo"), 18, false, QColor(0x9E9E9E));
    _vacio->setObjectName(QStringLiteral("ruletaVacio"));
    _vacio->setAlignment(Qt::AlignCenter);
    _stack->addWidget(_vacio);
    setBody(_stack);
}

void RuletaPage::showEvent(QShowEvent* event) {
    Scaffold::showEvent(event);
    // Show events come again when the page reappears; loading again would reset a round in
    // progress.
    if (_loadStarted)
        return;
    _loadStarted = true;
    // Deferred to the event loop so that the show event completes before the load, which runs in
    // this thread.
    QTimer::singleShot(0, this, &RuletaPage::_loadData);
}

// ---- state -------------------------------------------------------------------------------------

void RuletaPage::_loadData() {
    // Filled only by the last step of the load, so a failure before it leaves the list empty and
    // _refresh shows the message for a group without students.
    QList<Alumno> alumnos;
    runReported(scope(), QStringLiteral("No se pudieron cargar los alumnos"), [&] {
        // Loads in any case, to start from current data, while _alumnosDelGrupo reloads only if
        // the provider holds another group.
        scope().get<AlumnoProvider>().loadAlumnos(_grupoId);
        alumnos = _alumnosDelGrupo();
    });
    _state.reset(alumnos);
    _refresh();
}

QList<Alumno> RuletaPage::_alumnosDelGrupo() {
    AlumnoProvider& holder = scope().get<AlumnoProvider>();
    // Another screen may have loaded another group's students in the meantime.
    if (holder.grupoId() != _grupoId)
        holder.loadAlumnos(_grupoId);
    return holder.alumnos();
}

void RuletaPage::_spin() {
    // A second start during a spin would draw a new target and make the wheel jump.
    if (_spinning)
        return;
    // With "Quitar a quien ya salió" the last winner leaves now; the round may end here.
    _state.beginSpin();
    // Asked after beginSpin because that call may have shortened the list. The refresh shows the
    // change even though nothing turns.
    if (!_state.canSpin()) {
        _refresh();
        return;
    }
    // Set before _refresh, which reads it to lock the controls, leave out the rows' close buttons
    // and keep its hands off the wheel's rotation.
    _spinning = true;
    // The upper bound of bounded() is exclusive, so the + 1 makes the maximum number of extra
    // turns itself possible. generateDouble below gives a fraction from 0 up to, but not
    // including, 1.
    const int extraTurns = int(_random.bounded(kRouletteMaxExtraTurns + 1));
    const double fraction = _random.generateDouble();
    // Kept in a member because _spinFinished must pass on exactly the value the animation ended
    // with; otherwise the recorded angle would differ from the one on screen.
    _target = rouletteSpinTarget(extraTurns, fraction);
    _animation->stop();
    _animation->setStartValue(0.0);
    _animation->setEndValue(_target);
    _refresh();
    _animation->start();
}

void RuletaPage::_spinFinished() {
    // The order matters: the result goes into _state first, then the flag falls, and only then can
    // _refresh set the resting angle, show the winner and unlock the controls.
    _state.finishSpin(_target);
    _spinning = false;
    _refresh();
}

void RuletaPage::_removeWinner() {
    _state.removeWinner();
    _refresh();
}

// The index is the position the row had when it was built. The refresh afterwards gives the rows
// new ones: once index 2 is gone, the student who was at 3 is at 2, and an old row would still
// send 3.
void RuletaPage::_removeParticipant(int index) {
    if (_spinning)
        return;
    _state.removeAt(index);
    _refresh();
}

// As with the participants, the index counts in the list the rows were built from, here the
// excluded students, and holds until the next refresh.
void RuletaPage::_restoreAlumno(int index) {
    if (_spinning)
        return;
    _state.restoreAt(index);
    _refresh();
}

void RuletaPage::_setOnlyPresent(bool on) {
    if (_spinning)
        return;
    // Stays empty when the switch goes off, as attendance is read only when it goes on. The
    // absences are those known at that moment; this page reads them again when the switch is next
    // turned on.
    QSet<QString> absent;
    if (on && !runReported(scope(), QStringLiteral("No se pudo leer la asistencia de hoy"), [&] {
            const QDate today = QDate::currentDate();
            absent = absentOn(scope().get<AsistenciaProvider>().getAsistenciasPorRango(
                                  _grupoId, QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59))),
                              today);
        })) {
        // Unchecking emits toggled, which enters this method again with on = false. That inner
        // call updates _state and refreshes, so the outer one has nothing left to do.
        _soloPresentes->setChecked(false);
        return;
    }
    _state.setOnlyPresent(on, absent);
    _refresh();
}

void RuletaPage::_resetAll() {
    if (_spinning)
        return;
    QList<Alumno> alumnos;
    // Unlike the first load, a failure here returns before the reset, so the current round stays
    // as it was.
    if (!runReported(scope(), QStringLiteral("No se pudieron cargar los alumnos"),
                     [&] { alumnos = _alumnosDelGrupo(); }))
        return;
    _state.reset(alumnos);
    _refresh();
}

// ---- drawing -----------------------------------------------------------------------------------

void RuletaPage::_refresh() {
    // Restarting is offered only when someone is off the wheel. This line and the next apply to
    // the empty page too, so they stand before the early return.
    _reiniciar->setVisible(!_state.excluded().isEmpty());
    // Changing who is on the wheel mid-spin would name a winner from another list.
    _reiniciar->setEnabled(!_spinning);
    // With "Solo presentes hoy" on, an empty wheel keeps the panel, whose switch brings them back.
    if (_state.participants().isEmpty() && !_state.onlyPresent()) {
        // Leaves before the widgets of the content are touched, because they may not exist yet. If
        // they do, they stay out of date but out of sight until a later refresh gets past this
        // point.
        _stack->setCurrentWidget(_vacio);
        // The panel's excluded list lives in the content; "Reiniciar" brings everyone back.
        return;
    }
    // Built once, on the first refresh with something to show. The pointers used below, such as
    // _wheel, _banner and _girar, are set by this call.
    if (!_content) {
        _content = _buildContent();
        _stack->addWidget(_content);
    }
    _stack->setCurrentWidget(_content);

    // Names go to the wheel in the order of the participants, the same order in which the panel
    // lists its rows.
    QStringList names;
    for (const Alumno& alumno : _state.participants())
        names.append(alumno.nombreCompleto());
    _wheel->setNames(names);
    _wheel->setSpinning(_spinning);
    // During a spin the rotation belongs to the animation; setting the resting angle here would
    // throw the wheel back to where it started.
    if (!_spinning)
        _wheel->setRotation(_state.angle());
    _banner->setWinner(_state.winnerName());

    _girar->setText(_spinning ? QStringLiteral("Girando...") : QStringLiteral("¡Girar Ruleta!"));
    _girar->setIcon(
        materialIcon(_spinning ? QStringLiteral("sync") : QStringLiteral("casino"), Qt::white, 24));
    // A pending winner to take out still allows the click that ends the round.
    _girar->setEnabled(!_spinning && _state.canSpin());
    // The finished round is tested first because the wheel may be empty then as well, and the
    // advice to restart is the more useful one. The last text is also set when there are enough
    // students, but the line below hides it.
    _nota->setText(_state.roundFinished()
                       ? QStringLiteral("Todos pasaron ya: pulsa «Reiniciar» para empezar otra ronda")
                   : _state.participants().isEmpty()
                       ? QStringLiteral("Nadie en la ruleta: todos faltan hoy o fueron quitados")
                       : QStringLiteral("Se necesitan al menos 2 alumnos para girar"));
    // Visible with no or one participant, hidden from two on.
    _nota->setVisible(_state.participants().size() <= 1);
    _quitarSalidos->setEnabled(!_spinning);
    _soloPresentes->setEnabled(!_spinning);

    _contador->setText(countText(_state.participants().size(), QStringLiteral("participante"),
                                 QStringLiteral("participantes")));
    _quitar->setVisible(_state.winnerName().has_value());
    // Both lists are built anew rather than patched, so their buttons carry current indices. The
    // scroll position goes with the old widget, which is why the new list brings the winner back
    // into view itself.
    swapInLayout(_panelLayout, _rows, _buildParticipantRows());
    swapInLayout(_panelLayout, _excluded, _buildExcludedSection());
}

QWidget* RuletaPage::_buildContent() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(20, 16, 20, 20);
    row->setSpacing(20);
    row->addWidget(_buildWheelSection(), 3);
    // Without a stretch and with a fixed width, the panel keeps its size while the wheel takes the
    // remaining room.
    row->addWidget(_buildSidePanel());
    return content;
}

QWidget* RuletaPage::_buildWheelSection() {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    _banner = new RuletaBanner(_primary);
    _banner->setObjectName(QStringLiteral("ruletaBanner"));
    layout->addWidget(_banner);
    _wheel = new RuletaWheel(_primary);
    _wheel->setObjectName(QStringLiteral("ruletaWheel"));
    layout->addWidget(_wheel, 1);

    _girar = new QPushButton;
    _girar->setObjectName(QStringLiteral("girarButton"));
    _girar->setCursor(Qt::PointingHandCursor);
    _girar->setIconSize(QSize(24, 24));
    _girar->setMinimumSize(260, 56);
    // The third colour is for the disabled state, which the button also has during a spin: the
    // theme colour at 45 %, so the label stays readable while the button looks inactive.
    _girar->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 28px; font-size: 20px; font-weight: bold;"
                                         " padding: 0 32px; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { background: %3; color: #F5F5F5; }")
                              .arg(_primary.name(), _primary.darker(115).name(),
                                   withAlpha(_primary, 0.45).name(QColor::HexArgb)));
    connect(_girar, &QPushButton::clicked, this, &RuletaPage::_spin);
    layout->addWidget(_girar, 0, Qt::AlignHCenter);

    _nota = makeStyledLabel(QStringLiteral("Se necesitan al menos 2 alumnos para girar"), 14, true, kOrange);
    _nota->setObjectName(QStringLiteral("ruletaNota"));
    _nota->setAlignment(Qt::AlignCenter);
    layout->addWidget(_nota);
    return section;
}

// Creates the fixed parts of the panel; counts, visibility and list contents come from the
// _refresh that has just asked for the content.
QWidget* RuletaPage::_buildSidePanel() {
    QFrame* panel = makeCard();
    panel->setObjectName(QStringLiteral("ruletaPanel"));
    panel->setFixedWidth(kPanelWidth);
    _panelLayout = new QVBoxLayout(panel);
    _panelLayout->setContentsMargins(14, 14, 14, 14);
    _panelLayout->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(makeIconLabel(QStringLiteral("groups"), _primary, 22));
    _contador = makeStyledLabel(QString(), 15, true, QColor(0x2D3436));
    _contador->setObjectName(QStringLiteral("ruletaContador"));
    header->addWidget(_contador, 1);
    _quitar = makeChip(QStringLiteral("Quitar"), QStringLiteral("person_remove"), kRed,
                       QStringLiteral("quitarButton"));
    connect(_quitar, &QPushButton::clicked, this, &RuletaPage::_removeWinner);
    header->addWidget(_quitar);
    _panelLayout->addLayout(header);
    _quitarSalidos = makeSwitch(QStringLiteral("Quitar a quien ya salió"),
                                QStringLiteral("Cada alumno que sale deja la ruleta hasta reiniciar: nadie "
                                               "repite antes de que todos hayan pasado."),
                                QStringLiteral("quitarSalidosSwitch"));
    // Only stores the option; taking the last winner off the wheel is left to beginSpin at the
    // next spin.
    connect(_quitarSalidos, &QCheckBox::toggled, this, [this](bool on) { _state.setRemoveCalled(on); });
    _panelLayout->addWidget(_quitarSalidos);
    _soloPresentes = makeSwitch(QStringLiteral("Solo presentes hoy"),
                                QStringLiteral("Deja fuera a quienes tienen falta hoy en la asistencia."),
                                QStringLiteral("soloPresentesSwitch"));
    // The signal must be toggled and not clicked: when attendance can't be read, _setOnlyPresent
    // unchecks the box in code and relies on being called again.
    connect(_soloPresentes, &QCheckBox::toggled, this, &RuletaPage::_setOnlyPresent);
    _panelLayout->addWidget(_soloPresentes);
    _panelLayout->addWidget(makeDivider());
    // An empty placeholder, like _excluded below. swapInLayout can only replace a widget that is
    // already in the layout, and the successor inherits its place and, here, the stretch that
    // gives the participants the free height.
    _rows = new QWidget;
    _panelLayout->addWidget(_rows, 1);
    _excluded = new QWidget;
    _panelLayout->addWidget(_excluded);
    return panel;
}

QWidget* RuletaPage::_buildParticipantRows() {
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(2);
    const QList<QColor> colors = RuletaWheel::segmentColors(_primary);
    const QList<Alumno>& participants = _state.participants();
    QWidget* winnerRow = nullptr;
    for (int i = 0; i < participants.size(); ++i) {
        const QString nombre = participants.at(i).nombreCompleto();
        // Compared by full name. Without a winner the optional is empty and equals no name, so no
        // row is highlighted.
        const bool winner = _state.winnerName() == nombre;
        auto* row = new QFrame;
        row->setObjectName(QStringLiteral("participanteRow"));
        row->setProperty("winner", winner);
        row->setStyleSheet(
            winner ? QStringLiteral("QFrame#participanteRow { background: %1; border-radius: 8px; }")
                         .arg(withAlpha(_primary, 0.12).name(QColor::HexArgb))
                   : QString());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 4, 4);
        line->setSpacing(10);
        // The index wraps around, so a group with more students than colours starts again at the
        // first one.
        line->addWidget(makeDot(colors.at(i % colors.size())));
        QLabel* name = makeStyledLabel(nombre, 14, winner, winner ? _primary : QColor(0x2D3436));
        name->setObjectName(QStringLiteral("participanteNombre"));
        name->setToolTip(nombre);
        // Long names are cut by the panel's edge, never wrapped.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setMinimumHeight(26);
        line->addWidget(name, 1);
        // No removing during a spin: the buttons are left out here, and _removeParticipant checks
        // the flag as well.
        if (!_spinning) {
            QToolButton* close =
                makeRowButton(QStringLiteral("close"), QColor(0x9E9E9E),
                              QStringLiteral("Quitar de la ruleta"), QStringLiteral("quitarParticipante"));
            connect(close, &QToolButton::clicked, this, [this, i] { _removeParticipant(i); });
            line->addWidget(close);
        }
        layout->addWidget(row);
        // The first matching row is the one to scroll to.
        if (winner && !winnerRow)
            winnerRow = row;
    }
    layout->addStretch(1);
    QScrollArea* scroll = makeScroll(list);
    // In a large group the winner's row may lie below the panel's edge; it is kept in view while
    // the new list is laid out (each step of the layout changes the scroll range).
    if (winnerRow)
        connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scroll,
                [scroll, winnerRow] { scroll->ensureWidgetVisible(winnerRow, 0, 40); });
    return scroll;
}

QWidget* RuletaPage::_buildExcludedSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("excluidosSection"));
    const QList<ExcludedAlumno>& excluded = _state.excluded();
    if (excluded.isEmpty()) {
        // Nothing to list, but a widget is still returned because the layout needs one in this
        // place for the next swap. Being hidden explicitly, it stays so when its parent is shown.
        section->hide();
        return section;
    }
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(makeDivider());
    QLabel* title = makeStyledLabel(QStringLiteral("Excluidos (%1)").arg(excluded.size()), 14, true, kOrange);
    title->setObjectName(QStringLiteral("excluidosTitle"));
    layout->addWidget(title);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(0);
    for (int i = 0; i < excluded.size(); ++i) {
        auto* row = new QWidget;
        // The fixed height is what makes the calculation of the scroll area's height below exact.
        row->setFixedHeight(kExcludedRowHeight);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 0, 0, 0);
        line->setSpacing(8);
        auto* name = new QLabel(excluded.at(i).alumno.nombreCompleto());
        name->setObjectName(QStringLiteral("excluidoNombre"));
        name->setToolTip(name->text());
        name->setStyleSheet(QStringLiteral(
            "color: #9E9E9E; font-size: 13px; text-decoration: line-through; background: transparent;"));
        // With the Ignored policy a long name doesn't push the restore button out of the panel;
        // the tooltip holds it in full.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Why the student is off the wheel, under the name, so an absence is never mistaken for a
        // turn taken.
        QLabel* reason = makeStyledLabel(rouletteExclusionLabel(excluded.at(i).reason), 11, true, kOrange);
        reason->setObjectName(QStringLiteral("excluidoMotivo"));
        auto* texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(0);
        texts->addWidget(name);
        texts->addWidget(reason);
        line->addLayout(texts, 1);
        QPushButton* restaurar = makeChip(QStringLiteral("Restaurar"), QStringLiteral("undo"), kGreen,
                                          QStringLiteral("restaurarButton"));
        connect(restaurar, &QPushButton::clicked, this, [this, i] { _restoreAlumno(i); });
        line->addWidget(restaurar);
        rows->addWidget(row);
    }
    QScrollArea* scroll = makeScroll(list);
    // Grows with the list up to the limit: 3 rows take 126 px, while 6 would need 252 and get 168
    // with a scroll bar. The cast to int gives std::min two arguments of one type.
    scroll->setFixedHeight(std::min(kExcludedRowHeight * int(excluded.size()), kExcludedMaxHeight));
    layout->addWidget(scroll);
    return section;
}

} // namespace tavoru
