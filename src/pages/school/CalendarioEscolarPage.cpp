/*
 * Shows the calendar in force as a row of month grids and lets the teacher mark days in it for a
 * school. A click on a grid sets a range of dates, the range decides which buttons are enabled,
 * and a button hands an edit function to _save(). That applies the edit to the special events in
 * force and stores the outcome under the school's id. Redrawing hangs on the provider's changed
 * signal and not on the save itself. The selected range, its anchor and the list of grids are the
 * state these steps share.
 */
#include "CalendarioEscolarPage.h"

#include "AppScope.h"
#include "CalendarioMesGrid.h"
#include "CalendarioProvider.h"
#include "CentroTrabajoProvider.h"
#include "DayKindStyle.h"
#include "FlowLayout.h"
#include "Icons.h"
#include "SnackBar.h"
#include "SpanishDates.h"
#include "Widgets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// Three months side by side in a window of the usual width.
constexpr int kColumnWidth = 860;
// Longest reason the input field accepts for a suspension.
constexpr int kMaxMotivo = 50;

// QColor ignores the alpha part of a plain number like this and makes the colour opaque, so six
// digits are enough.
const QColor kText(0x212121);
const QColor kGreyText(0x616161);

// A small tile drawn as the month grids draw a day of that kind.
QWidget* legendEntry(TipoDiaEscolar tipo, const QString& text, QWidget* parent) {
    auto* entry = new QWidget(parent);
    auto* layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* swatch = new QLabel(entry);
    swatch->setFixedSize(20, 18);
    // A school day gets a fixed white tile with a grey border; other kinds take background and
    // accent from dayKindStyle().
    const bool schoolDay = tipo == TipoDiaEscolar::habil;
    const DayKindStyle style = dayKindStyle(tipo);
    swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 4px;")
                              .arg(schoolDay ? QStringLiteral("#FFFFFF") : style.background.name(),
                                   schoolDay ? QStringLiteral("#E0E0E0") : style.accent.name()));
    // School days and weekends are told apart by colour alone, so they get no icon.
    if (!schoolDay && tipo != TipoDiaEscolar::finDeSemana) {
        swatch->setPixmap(materialPixmap(style.icon, style.accent.darker(160), 12));
        swatch->setAlignment(Qt::AlignCenter);
    }
    layout->addWidget(swatch);
    layout->addWidget(makeStyledLabel(text, 12, false, kGreyText, entry));
    return entry;
}

// Describes the selection above the buttons. One day shows its weekday, date and what the calendar
// says of it; a range shows both ends and its length.
QString selectionText(const QDate& from, const QDate& to, const CalendarioSEP& days) {
    if (from == to)
        return QStringLiteral("%1 %2 · %3")
            .arg(abreviaturaDia(from.dayOfWeek()), fechaConAnio(from), days.obtenerTooltipInhabil(from));
    // Both ends count, hence the + 1: from 3 to 7 March daysTo() gives 4 and the text says 5 days.
    // Weekends inside the range are counted too. The first arg() fills %1 and %2 together, which
    // leaves %3 for the number.
    return QStringLiteral("Del %1 al %2 (%3 días)")
        .arg(fechaConAnio(from), fechaConAnio(to))
        .arg(from.daysTo(to) + 1);
}

} // namespace

CalendarioEscolarPage::CalendarioEscolarPage(AppScope& scope, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Calendario escolar"), Leading::Back, parent) {
    setObjectName(QStringLiteral("calendarioEscolarPage"));
    auto* body = new QWidget;
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(24, 20, 24, 0);
    auto* column = new QWidget(body);
    column->setMaximumWidth(kColumnWidth);
    outer->addWidget(column);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    QFrame* inForce = makeCard(column);
    auto* inForceLayout = new QHBoxLayout(inForce);
    inForceLayout->setContentsMargins(16, 12, 16, 12);
    inForceLayout->setSpacing(12);
    inForceLayout->addWidget(makeIconLabel(QStringLiteral("event"), QColor(0x3949AB), 28, inForce));
    auto* inForceTexts = new QVBoxLayout;
    inForceTexts->setSpacing(2);
    inForceTexts->addWidget(
        makeStyledLabel(QStringLiteral("Calendario en uso"), 12, false, kGreyText, inForce));
    // Left empty here, as is the note below it; _showCalendar() fills both once the page is built.
    _inForceName = makeStyledLabel(QString(), 16, true, kText, inForce);
    _inForceName->setObjectName(QStringLiteral("calendarioEnUso"));
    inForceTexts->addWidget(_inForceName);
    _schoolNote = makeStyledLabel(QString(), 12, false, kGreyText, inForce);
    _schoolNote->setObjectName(QStringLiteral("calendarioEscuelaNota"));
    _schoolNote->setWordWrap(true);
    inForceTexts->addWidget(_schoolNote);
    inForceLayout->addLayout(inForceTexts, 1);
    layout->addWidget(inForce);

    layout->addWidget(_buildLegend());
    // The edit bar has to exist before _showCalendar() runs at the end of the constructor, since
    // that goes on to _showSelection(), which writes to its label and buttons.
    layout->addWidget(_buildEditBar());

    _months = new QWidget;
    _months->setObjectName(QStringLiteral("calendarioMeses"));
    _monthsLayout = new FlowLayout(16, 16, _months);
    _monthsLayout->setContentsMargins(0, 4, 0, 24);
    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("calendarioScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_months);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns this property on for the widget it receives, so switching it
    // off has to come after that call.
    _months->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    setBody(body);
    // With the page as receiver, Qt drops this connection when the page is destroyed.
    connect(&scope.get<CalendarioProvider>(), &CalendarioProvider::changed, this,
            &CalendarioEscolarPage::_showCalendar);
    _showCalendar();
    _showSelection();
}

// Gives nullptr for a month that is not shown. The grid belongs to the page, and the pointer is
// good only until _showCalendar() rebuilds the grids for other months.
CalendarioMesGrid* CalendarioEscolarPage::monthGrid(int year, int month) const {
    for (CalendarioMesGrid* grid : _grids) {
        if (grid->year() == year && grid->month() == month)
            return grid;
    }
    return nullptr;
}

// Made without a parent; the constructor's layout adopts it, and the edit bar likewise.
QWidget* CalendarioEscolarPage::_buildLegend() {
    auto* legend = new QWidget;
    legend->setObjectName(QStringLiteral("calendarioLeyenda"));
    auto* layout = new FlowLayout(18, 8, legend);
    layout->setContentsMargins(4, 0, 4, 0);
    // A kind of day is explained to the teacher only if it has a row here, in the order the rows
    // are shown.
    const std::pair<TipoDiaEscolar, QString> entries[] = {
        {TipoDiaEscolar::habil, QStringLiteral("Día hábil")},
        {TipoDiaEscolar::finDeSemana, QStringLiteral("Fin de semana")},
        {TipoDiaEscolar::festivo, QStringLiteral("Día festivo")},
        {TipoDiaEscolar::consejoTecnico, QStringLiteral("Consejo Técnico Escolar")},
        {TipoDiaEscolar::excepcion, QStringLiteral("Clases suspendidas")},
        {TipoDiaEscolar::vacaciones, QStringLiteral("Vacaciones")},
        {TipoDiaEscolar::fueraDeCiclo, QStringLiteral("Fuera de ciclo")},
    };
    for (const auto& [tipo, text] : entries)
        layout->addWidget(legendEntry(tipo, text, legend));
    return legend;
}

QWidget* CalendarioEscolarPage::_buildEditBar() {
    QFrame* card = makeCard();
    card->setObjectName(QStringLiteral("calendarioEdicion"));
    // The theme draws its buttons alike when disabled; here it matters which marks apply to the days.
    card->setStyleSheet(QStringLiteral(
        "QPushButton:disabled { background: #F5F5F5; color: #BDBDBD; border: 1px solid #E0E0E0; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    _selectionText = makeStyledLabel(QString(), 14, true, kText, card);
    _selectionText->setObjectName(QStringLiteral("calendarioSeleccion"));
    _selectionText->setWordWrap(true);
    top->addWidget(_selectionText, 1);
    _motivo = new QLineEdit(card);
    _motivo->setObjectName(QStringLiteral("calendarioMotivo"));
    _motivo->setPlaceholderText(QStringLiteral("Motivo de la suspensión (opcional)"));
    _motivo->setMaxLength(kMaxMotivo);
    _motivo->setMinimumWidth(260);
    top->addWidget(_motivo);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Captures the local layout and card by reference, which is fine because it is used only while
    // this method runs.
    const auto addButton = [&](const QString& text, const QString& name, StyleRole role) {
        QPushButton* button = makeButton(text, role, {}, card);
        button->setObjectName(name);
        buttons->addWidget(button);
        return button;
    };
    _festivoButton =
        addButton(QStringLiteral("Día festivo"), QStringLiteral("marcarFestivo"), StyleRole::Outlined);
    _cteButton =
        addButton(QStringLiteral("Consejo Técnico"), QStringLiteral("marcarCte"), StyleRole::Outlined);
    _suspensionButton = addButton(QStringLiteral("Suspender clases"), QStringLiteral("marcarSuspension"),
                                  StyleRole::Outlined);
    _vacacionesButton =
        addButton(QStringLiteral("Vacaciones"), QStringLiteral("marcarVacaciones"), StyleRole::Outlined);
    buttons->addStretch(1);
    _removeButton =
        addButton(QStringLiteral("Quitar marca"), QStringLiteral("quitarMarcas"), StyleRole::Danger);
    layout->addLayout(buttons);

    // The four marking buttons differ only in the mark they pass. The dates are not bound here but
    // read at the click, so a button acts on the range selected at that moment.
    connect(_festivoButton, &QPushButton::clicked, this, [this] { _mark(CalendarMark::Festivo); });
    connect(_cteButton, &QPushButton::clicked, this, [this] { _mark(CalendarMark::ConsejoTecnico); });
    connect(_suspensionButton, &QPushButton::clicked, this, [this] { _mark(CalendarMark::Suspension); });
    connect(_vacacionesButton, &QPushButton::clicked, this, [this] { _mark(CalendarMark::Vacaciones); });
    connect(_removeButton, &QPushButton::clicked, this, &CalendarioEscolarPage::_removeMarks);
    return card;
}

// Runs once from the constructor and again whenever the provider reports a change, so it must cope
// both with no grids yet and with grids that are already on screen.
void CalendarioEscolarPage::_showCalendar() {
    const CalendarioEscolar inForce = scope().get<CalendarioProvider>().activeCalendario();
    _inForceName->setText(CalendarioProvider::nombreCalendario(inForce));
    const std::optional<CentroTrabajo> school =
        calendarSchool(inForce, scope().get<CentroTrabajoProvider>().centros());
    // Three cases: there is no school to save for, the calendar in force is already the school's
    // own, or it is not and the first change gives the school its copy. The note prepares the
    // teacher for what _save() will do.
    if (!school)
        _schoolNote->setText(QStringLiteral("Registra un centro de trabajo para ajustar su calendario."));
    else if (inForce.centroTrabajoId() == school->id())
        _schoolNote->setText(QStringLiteral("Los cambios se guardan en el calendario de ") +
                             school->nombre() + QStringLiteral("."));
    else
        _schoolNote->setText(QStringLiteral("Al hacer un cambio, ") + school->nombre() +
                             QStringLiteral(" tendrá su propio calendario, copia de este."));

    // The months from the first day of trimester 1 to the last of trimester 3.
    const QDate first(inForce.t1Inicio().year(), inForce.t1Inicio().month(), 1);
    // Both ends are moved to day 1 so that months can be compared as dates. A year from 1
    // September 2025 to 15 July 2026 gives 2025-09-01 and 2026-07-01, which makes eleven grids.
    const QDate last(inForce.t3Fin().year(), inForce.t3Fin().month(), 1);
    // The grids are consecutive months, so comparing the first and the last is enough. When only
    // marks have changed the widgets are reused, and pointers from monthGrid() stay valid.
    const bool sameMonths = !_grids.isEmpty() &&
                            QDate(_grids.first()->year(), _grids.first()->month(), 1) == first &&
                            QDate(_grids.last()->year(), _grids.last()->month(), 1) == last;
    if (!sameMonths) {
        // Deleting a child widget also takes it out of its parent's layout in Qt, so only the list
        // needs clearing; its pointers would dangle otherwise.
        qDeleteAll(_grids);
        _grids.clear();
        // The cap of 24 grids bounds the loop when the calendar's dates lie far apart.
        for (QDate month = first; month <= last && _grids.size() < 24; month = month.addMonths(1)) {
            auto* grid = new CalendarioMesGrid(month.year(), month.month(), _months);
            connect(grid, &CalendarioMesGrid::dayClicked, this, &CalendarioEscolarPage::_onDayClicked);
            _monthsLayout->addWidget(grid);
            _grids.append(grid);
        }
    }
    // Reused grids need the new days as much as fresh ones, since marks can change while the
    // months stay the same.
    const CalendarioSEP days(inForce);
    for (CalendarioMesGrid* grid : _grids)
        grid->setDays(days);
    _showSelection();
}

// Keeps _from at or before _to whichever way the range is drawn. The anchor is the last day
// clicked without Shift: after a click on the 10th, Shift on the 5th selects 5 to 10, and Shift on
// the 14th then selects 10 to 14.
void CalendarioEscolarPage::_onDayClicked(const QDate& date, Qt::KeyboardModifiers modifiers) {
    // Shift before any day has been clicked finds no valid anchor and counts as a plain click.
    if (modifiers.testFlag(Qt::ShiftModifier) && _anchor.isValid()) {
        _from = std::min(_anchor, date);
        _to = std::max(_anchor, date);
    } else {
        _anchor = _from = _to = date;
    }
    _showSelection();
}

void CalendarioEscolarPage::_showSelection() {
    const bool selected = _from.isValid();
    // Read afresh on each call, because the day's description and the remove button depend on
    // marks that may have changed since the last one.
    const CalendarioEscolar inForce = scope().get<CalendarioProvider>().activeCalendario();
    _selectionText->setText(selected ? selectionText(_from, _to, CalendarioSEP(inForce))
                                     : QStringLiteral("Elige un día en el calendario; con Mayús + clic, "
                                                      "un periodo de varios días."));
    // Holiday, council and suspension need at least one weekday in the range, while vacations may
    // cover a weekend alone. With just a Saturday and Sunday selected, only the vacation button is
    // enabled, plus the remove button if a mark lies there.
    const bool weekday = selected && hasWeekday(_from, _to);
    _festivoButton->setEnabled(weekday);
    _cteButton->setEnabled(weekday);
    _suspensionButton->setEnabled(weekday);
    _vacacionesButton->setEnabled(selected);
    _removeButton->setEnabled(selected && hasCalendarMarks(inForce.eventosEspeciales(), _from, _to));
    // Before the first click both dates are invalid, and the grids receive them as they are.
    for (CalendarioMesGrid* grid : _grids)
        grid->setSelection(_from, _to);
}

void CalendarioEscolarPage::_mark(CalendarMark mark) {
    // Copied to locals so that the edit below captures plain dates and does not reach back into
    // the page.
    const QDate from = _from;
    const QDate to = _to;
    // The typed reason goes with a suspension only; the other marks pass an empty text even when
    // the field holds something.
    const QString motivo = mark == CalendarMark::Suspension ? _motivo->text().trimmed() : QString();
    _save([=](const QList<EventoEspecial>& eventos) {
        return addCalendarMark(eventos, mark, from, to, motivo);
    });
}

void CalendarioEscolarPage::_removeMarks() {
    const QDate from = _from;
    const QDate to = _to;
    // Removal takes the same path as marking, so it too is saved under the school's id, even when
    // the calendar in force is not yet the school's own.
    _save([=](const QList<EventoEspecial>& eventos) { return removeCalendarMarks(eventos, from, to); });
}

// The edit receives the present list of special events and returns the new one; it is called once,
// before this method returns. Marking and removing thereby share the choice of school, the error
// handling and the messages.
void CalendarioEscolarPage::_save(
    const std::function<QList<EventoEspecial>(const QList<EventoEspecial>&)>& edit) {
    // With no day selected the captured dates would be invalid, so nothing is edited.
    if (!_from.isValid())
        return;
    CalendarioProvider& calendarios = scope().get<CalendarioProvider>();
    // Taken at the time of saving, so the edit builds on the events in force now and not on those
    // last drawn.
    const CalendarioEscolar inForce = calendarios.activeCalendario();
    const std::optional<CentroTrabajo> school =
        calendarSchool(inForce, scope().get<CentroTrabajoProvider>().centros());
    if (!school) {
        scope().snackBar().showMessage(
            QStringLiteral("Debe registrar al menos un centro de trabajo primero."), SnackKind::Error);
        return;
    }
    // The edit and the building of the new calendar run inside the try as well, so a
    // std::exception from any of the steps ends as a message. The selection is left alone, which
    // lets the teacher press the button again.
    try {
        calendarios.saveCalendarioEscuela(
            school->id(), schoolCalendarWithEvents(inForce, school->id(), edit(inForce.eventosEspeciales())));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("School calendar not saved: ") +
                                    QString::fromUtf8(error.what());
        scope().snackBar().showMessage(
            QStringLiteral("No se pudo guardar el calendario de la escuela; inténtalo de nuevo."),
            SnackKind::Error);
        return;
    }
    // Cleared after a successful save of any kind, so an old reason does not slip into the next
    // suspension. A failed save returns earlier and keeps the text.
    _motivo->clear();
    scope().snackBar().showMessage(QStringLiteral("Calendario de la escuela actualizado"),
                                   SnackKind::Success);
}

} // namespace tavoru
