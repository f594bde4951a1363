// The school calendar in the settings: the year view that marks days on the school's own calendar,
// and the trimester dates, which keep the calendar's events and survive a failed save.
#include "AjustesPage.h"
#include "AjustesTestSupport.h"
#include "CalendarEdits.h"
#include "CalendarioEscolarPage.h"
#include "CalendarioMesGrid.h"
#include "CalendarioProvider.h"
#include "CentroTrabajoProvider.h"
#include "DayKindStyle.h"
#include "GuiFixture.h"
#include "KeyValueStore.h"
#include "LocalCalendarioRepository.h"
#include "SettingsRules.h"
#include "SettingsTexts.h"
#include "StoreWriteLock.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Turns the events into their JSON text so that two lists can be compared. String lists compare
// position by position, so the order of the events counts as well as their content.
QStringList texts(const QList<EventoEspecial>& eventos) {
    QStringList result;
    for (const EventoEspecial& evento : eventos)
        result.append(QString::fromUtf8(evento.toJson()));
    return result;
}

// The winter break and a public holiday.
QList<EventoEspecial> stateEvents() {
    QList<EventoEspecial> eventos =
        addCalendarMark({}, CalendarMark::Vacaciones, QDate(2025, 12, 22), QDate(2026, 1, 6));
    // A single day is given as a range that starts and ends on the same date.
    return addCalendarMark(eventos, CalendarMark::Festivo, QDate(2025, 11, 17), QDate(2025, 11, 17));
}

class CalendarioEscolarTest : public GuiFixture {
protected:
    CalendarioEscolarTest()
        : GuiFixture(kWindow, 200) {}
    // The dates pair up as three ranges with just a weekend between them: the first ends on Friday
    // 28 November and the second starts on Monday 1 December. The tests compare the school's
    // calendar with this constant to see what was carried over.
    const CalendarioEscolar state{QStringLiteral("sep-2025"),
                                  std::nullopt,
                                  QStringLiteral("Yucatán"),
                                  QStringLiteral("2025-2026"),
                                  QDate(2025, 9, 1),
                                  QDate(2025, 11, 28),
                                  QDate(2025, 12, 1),
                                  QDate(2026, 3, 13),
                                  QDate(2026, 3, 16),
                                  QDate(2026, 7, 15),
                                  stateEvents(),
                                  true,
                                  QDateTime(QDate(2025, 6, 1), QTime(9, 0))};

    // A school whose calendar in force is the state calendar.
    void SetUp() override {
        // The state calendar has to be in the store before the provider loads below. The school
        // gets no calendar of its own here, so the first edit in a test has to create one.
        LocalCalendarioRepository(store()).saveCalendario(state);
        harness->scope().get<CentroTrabajoProvider>().addCentro(
            CentroTrabajo(QStringLiteral("c1"), QStringLiteral("Escuela Benito Juárez"),
                          QStringLiteral("31DTV0001A"), std::nullopt, std::nullopt, std::nullopt));
        calendarios().loadCalendario(QStringLiteral("c1"), QStringLiteral("Yucatán"), QDate(2025, 10, 1));
    }

    CalendarioProvider& calendarios() { return harness->scope().get<CalendarioProvider>(); }
    // Reads through a fresh repository on the store instead of the provider, so the tests check
    // what was saved and not what the provider holds in memory.
    std::optional<CalendarioEscolar> schoolCalendar() {
        return LocalCalendarioRepository(store()).getCalendarioEscuela(QStringLiteral("c1"),
                                                                       QDate(2025, 10, 1));
    }

    AjustesPage* openSettings() {
        auto* page = new AjustesPage(harness->scope());
        harness->navigator().push(page);
        return page;
    }
};

// The colour a day's cell is filled with on screen.
QColor shownColour(CalendarioMesGrid* grid, const QDate& date) {
    // The grab renders the grid anew, so a changed mark shows without waiting for a repaint. The
    // sample lies 6 pixels in from the left and bottom edges, away from the border and the centre
    // of the cell, because the callers compare the exact colour.
    const QRect cell = grid->cellRect(date);
    return grid->grab().toImage().pixelColor(cell.left() + 6, cell.bottom() - 6);
}

// A null grid fails the test but leaves this helper alone: the fatal assertion returns from here
// and the caller runs on.
void clickDay(CalendarioMesGrid* grid, const QDate& date, Qt::KeyboardModifiers modifiers = {}) {
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid, Qt::LeftButton, modifiers, grid->cellRect(date).center());
}

// One long session on one page: each step starts from the calendar and the selection that the step
// before left behind.
TEST_F(CalendarioEscolarTest, TheYearViewMarksAndClearsDaysOnTheSchoolsOwnCalendar) {
    click(child(openSettings(), QStringLiteral("calendarioEscolar")));
    auto* page = child<CalendarioEscolarPage>(harness->shell.get(), QStringLiteral("calendarioEscolarPage"));
    ASSERT_NE(page, nullptr);
    auto* enUso = child<QLabel>(page, QStringLiteral("calendarioEnUso"));
    EXPECT_EQ(enUso->text(), QStringLiteral("Calendario de Yucatán 2025-2026"));
    // The whole school year, September to July.
    EXPECT_NE(page->monthGrid(2025, 9), nullptr);
    EXPECT_NE(page->monthGrid(2026, 7), nullptr);
    // The year starts on 1 September 2025, so August has no grid and the lookup gives null.
    EXPECT_EQ(page->monthGrid(2025, 8), nullptr);

    // This pointer is used again after every edit of November below, so the page has to refresh
    // its grids in place; rebuilding them would leave it dangling.
    CalendarioMesGrid* noviembre = page->monthGrid(2025, 11);
    ASSERT_NE(noviembre, nullptr);
    const QDate jueves(2025, 11, 20);
    EXPECT_EQ(noviembre->tipoDia(QDate(2025, 11, 17)), TipoDiaEscolar::festivo);
    // The kind of day and the painted colour are checked separately: the first can be right while
    // the drawing is stale.
    EXPECT_EQ(shownColour(noviembre, QDate(2025, 11, 17)), dayKindStyle(TipoDiaEscolar::festivo).background);
    EXPECT_EQ(shownColour(noviembre, jueves), QColor(Qt::white));

    auto* festivo = child<QPushButton>(page, QStringLiteral("marcarFestivo"));
    auto* quitar = child<QPushButton>(page, QStringLiteral("quitarMarcas"));
    // Marking needs a selected day, so the button stays disabled until the click below.
    EXPECT_FALSE(festivo->isEnabled());
    clickDay(noviembre, jueves);
    EXPECT_TRUE(festivo->isEnabled());
    // The chosen Thursday carries no mark yet, so there is nothing to lift. Once it is marked, the
    // same selection enables this button.
    EXPECT_FALSE(quitar->isEnabled());
    click(festivo);
    EXPECT_EQ(harness->snack(), QStringLiteral("Calendario de la escuela actualizado"));
    EXPECT_EQ(noviembre->tipoDia(jueves), TipoDiaEscolar::festivo);
    EXPECT_EQ(shownColour(noviembre, jueves), dayKindStyle(TipoDiaEscolar::festivo).background);
    EXPECT_EQ(enUso->text(), QStringLiteral("Calendario de la escuela"));

    // The school's first own calendar starts from the state's events; the state's stays as it was.
    std::optional<CalendarioEscolar> own = schoolCalendar();
    ASSERT_TRUE(own.has_value());
    EXPECT_NE(own->id(), state.id());
    // The expected list applies the same mark to the state's events, which gives the break, the
    // holiday and the new day in the order the page should have stored.
    EXPECT_EQ(texts(own->eventosEspeciales()),
              texts(addCalendarMark(stateEvents(), CalendarMark::Festivo, jueves, jueves)));
    EXPECT_EQ(trimesterRanges(*own), trimesterRanges(state));
    const QList<CalendarioEscolar> all = LocalCalendarioRepository(store()).getAllCalendarios();
    // One calendar of the state and one of the school: the edit added a record and did not
    // overwrite the state's, which still comes first.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(texts(all.front().eventosEspeciales()), texts(stateEvents()));

    // Lifting the mark keeps the same calendar.
    EXPECT_TRUE(quitar->isEnabled());
    click(quitar);
    EXPECT_EQ(noviembre->tipoDia(jueves), TipoDiaEscolar::habil);
    EXPECT_EQ(shownColour(noviembre, jueves), QColor(Qt::white));
    // The id is copied out before the calendar is read again, as the assignment below replaces the
    // object it came from.
    const QString ownId = own->id();
    own = schoolCalendar();
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->id(), ownId);
    EXPECT_EQ(texts(own->eventosEspeciales()), texts(stateEvents()));

    // Shift + click picks a run of days: a spring break.
    CalendarioMesGrid* abril = page->monthGrid(2026, 4);
    clickDay(abril, QDate(2026, 4, 6));
    // The plain click before this sets one end of the run and this one the other. Both ends count:
    // 10 - 6 + 1 = 5 days, as the label says.
    clickDay(abril, QDate(2026, 4, 10), Qt::ShiftModifier);
    EXPECT_EQ(child<QLabel>(page, QStringLiteral("calendarioSeleccion"))->text(),
              QStringLiteral("Del 6 Abr 2026 al 10 Abr 2026 (5 días)"));
    click(child(page, QStringLiteral("marcarVacaciones")));
    for (QDate day(2026, 4, 6); day <= QDate(2026, 4, 10); day = day.addDays(1))
        EXPECT_EQ(abril->tipoDia(day), TipoDiaEscolar::vacaciones) << day.toString(Qt::ISODate).toStdString();
    // 13 April is the Monday after the run, so the first weekday that must have stayed a school
    // day.
    EXPECT_EQ(abril->tipoDia(QDate(2026, 4, 13)), TipoDiaEscolar::habil);

    // A suspension with its reason, shown as the dashboard's are.
    clickDay(abril, QDate(2026, 4, 14));
    // The reason is typed before the button is pressed, because the mark takes it along at that
    // moment.
    child<QLineEdit>(page, QStringLiteral("calendarioMotivo"))->setText(QStringLiteral("Simulacro"));
    click(child(page, QStringLiteral("marcarSuspension")));
    EXPECT_EQ(abril->tipoDia(QDate(2026, 4, 14)), TipoDiaEscolar::excepcion);
    // Asked of the shared provider and not of the page, which shows that the edit also reached the
    // object other screens read from.
    EXPECT_EQ(calendarios().util().obtenerTooltipInhabil(QDate(2026, 4, 14)), QStringLiteral("Simulacro"));
}

TEST_F(CalendarioEscolarTest, TrimesterDatesKeepTheEventsAndStayOpenWhenTheSaveFails) {
    AjustesPage* page = openSettings();
    // Each end lies one week after the state's second range (1 December to 13 March), so finding
    // these dates later proves that the save took effect.
    const std::pair<QDate, QDate> segundo{QDate(2025, 12, 8), QDate(2026, 3, 20)};
    // Changes the second range through the dialog. With `failFirst` a save is made to fail before
    // the one that succeeds, both within the same dialog.
    const auto saveSecondRange = [&](bool failFirst) {
        // Both answers are queued before the click that opens the dialog, as the dialog is handled
        // while that click is still running. One range is enough even with a failed save, since
        // the row is clicked once.
        harness->dialogs->dateRangeAnswers.push_back(segundo);
        // Starts true when no failure is asked for, so the check at the end bites only if the
        // failing branch ran wrong or not at all. `closed` starts false, so a dialog that never
        // opened fails the test too.
        bool keptOpen = !failFirst;
        bool closed = false;
        harness->dialogs->modalAnswers.push_back([&](QDialog& dialog) {
            click(child(&dialog, QStringLiteral("trimestreRow2")));
            if (failFirst) {
                // Holding the store's write lock makes the save below fail. The lock ends with
                // this block, and the next click on the same button can then succeed.
                StoreWriteLock lock(services->temp.storePath());
                ASSERT_TRUE(lock.held());
                click(child(&dialog, QStringLiteral("guardarButton")));
                // Staying open is not enough: the row must still show the range just picked, so
                // that the user can retry without entering it again.
                keptOpen =
                    dialog.isVisible() && child<QLabel>(&dialog, QStringLiteral("trimestreRange2"))->text() ==
                                              trimesterRangeText(segundo.first, segundo.second);
                EXPECT_TRUE(harness->snack().startsWith(QStringLiteral("Error al guardar fechas: ")));
                EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
                // A failed save must also release the page's busy state, or the settings would
                // stay blocked.
                EXPECT_FALSE(page->isBusy());
            }
            click(child(&dialog, QStringLiteral("guardarButton")));
            closed = !dialog.isVisible();
        });
        click(child(page, QStringLiteral("periodosEvaluacion")));
        EXPECT_TRUE(keptOpen);
        EXPECT_TRUE(closed);
        EXPECT_EQ(harness->snack(), QStringLiteral("Fechas actualizadas y sincronizadas en la nube"));
    };

    // The school's first own calendar, after one failed try: the state's holidays and vacations come along.
    saveSecondRange(true);
    std::optional<CalendarioEscolar> own = schoolCalendar();
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->getTrimesterRange(2), segundo);
    EXPECT_EQ(texts(own->eventosEspeciales()), texts(stateEvents()));

    // A suspension set from the dashboard stays through the next change of dates.
    calendarios().addExcepcion(QStringLiteral("c1"), QDate(2026, 2, 10), QStringLiteral("Lluvia intensa"));
    // The range is the same as before, so this save changes no dates and puts the stored events to
    // the test.
    saveSecondRange(false);
    own = schoolCalendar();
    ASSERT_TRUE(own.has_value());
    // The suspension is expected last, after the state's events, because the comparison depends on
    // the order.
    QList<EventoEspecial> expected = stateEvents();
    expected.append(EventoEspecial::excepcion(QDate(2026, 2, 10), QStringLiteral("Lluvia intensa")));
    EXPECT_EQ(texts(own->eventosEspeciales()), texts(expected));
}

} // namespace
