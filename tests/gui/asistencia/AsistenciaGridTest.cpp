/*
 * Drives the month grid page with mouse clicks, month buttons, the slider and ways of leaving,
 * then compares what is on screen with what is stored. Each test seeds students and marks first
 * and opens the page afterwards, since the page starts from what is already in the store. Clicks
 * stay pending in the grid until a save, so the tests check both sides: the pending flag on the
 * cell and the stored document. Where unsaved changes raise a question, the answers are queued
 * beforehand and a running count shows whether it was asked.
 */
#include "AsistenciaGridTestSupport.h"

#include "Navigator.h"
#include "SnackBar.h"
#include "StoreWriteLock.h"

#include <QHelpEvent>
#include <QToolTip>

namespace tavoru::test {
namespace {

using Estado = EstadoAsistencia;

// Covers the full path from click to stored mark: only touched cells are written, a cell that had
// a mark keeps its id, and other months stay as they were.
TEST_F(AsistenciaGridFixture, ClicksCycleSchoolDaysAndOnlyChangedCellsAreWrittenReusingIds) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    const Alumno beto = seedAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    seedMark(QStringLiteral("m-ana-10"), ana, QDate(2026, 3, 10), Estado::falta);
    // Day 10 of February: never taken for 10 March.
    seedMark(QStringLiteral("m-beto-feb"), beto, QDate(2026, 2, 10), Estado::retardo);
    openPage();

    EXPECT_EQ(mes(), QStringLiteral("Marzo 2026"));
    EXPECT_EQ(dias()->dayCount(), 31);
    EXPECT_EQ(shown(0, 10), QStringLiteral("F"));
    EXPECT_EQ(shown(1, 10), QStringLiteral("P"));
    EXPECT_FALSE(saveButton()->isEnabled());
    // Opened in today's month: 11 March starts half a column after the left edge.
    EXPECT_TRUE(waitUntil([&] { return scrollBar()->value() == 10 * kGridDayWidth - kGridDayWidth / 2; }));

    // The cell starts at the stored F, so four clicks give R, J, P and F again: one full turn of
    // the cycle.
    QStringList seen;
    for (int click = 0; click < 4; ++click) {
        clickCell(0, 10);
        seen << shown(0, 10);
    }
    EXPECT_EQ(seen.join(QString()), QStringLiteral("RJPF"));
    // Pending means touched, not different from the store. The F equals the stored state here, yet
    // the cell still counts as changed and is written under its old id.
    EXPECT_TRUE(dias()->shownPending(0, 10)) << "back to its stored state, still changed";
    clickCell(1, 10);
    EXPECT_EQ(shown(1, 10), QStringLiteral("F"));

    // Saturday 7, vacation Monday 16: not clickable, and they say why.
    for (const int day : {7, 16}) {
        clickCell(0, day);
        EXPECT_FALSE(dias()->shownPending(0, day)) << day;
    }
    // The tooltip depends on the position: a day off gives its reason in the cell, while an
    // ordinary school day explains itself only in the header and leaves its cells without text.
    EXPECT_EQ(dias()->toolTipAt(dias()->cellRect({0, 16}).center()), QStringLiteral("Vacaciones"));
    EXPECT_EQ(dias()->toolTipAt(dias()->cellRect({0, 7}).center()), QStringLiteral("Fin de Semana"));
    EXPECT_EQ(dias()->toolTipAt(dias()->headerRect(10).center()), QStringLiteral("Día Hábil"));
    EXPECT_EQ(dias()->toolTipAt(dias()->cellRect({0, 10}).center()), QString());

    // Meanwhile another screen loads February into the shared holder: the save still reuses the
    // ids of March's stored marks.
    scope().get<AsistenciaProvider>().loadAsistencias(kGrupo, 2026, 2);
    // Loading another month elsewhere must not drop the pending clicks, or there would be nothing
    // left to save.
    ASSERT_TRUE(saveButton()->isEnabled());
    QTest::mouseClick(saveButton(), Qt::LeftButton);

    EXPECT_EQ(harness->snack(), QStringLiteral("Pase de lista del mes guardado correctamente"));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Success);
    const QHash<QString, QStringList> marks = storedMarks();
    // Three is the two seeded marks plus Beto's new one for 10 March. Had Ana's mark been given a
    // fresh id, there would be four.
    ASSERT_EQ(marks.size(), 3) << "one new mark, one rewritten, February untouched";
    EXPECT_EQ(marks.value(QStringLiteral("m-ana-10")),
              (QStringList{ana.id(), QStringLiteral("2026-03-10"), QStringLiteral("falta")}));
    EXPECT_EQ(marks.value(QStringLiteral("m-beto-feb")),
              (QStringList{beto.id(), QStringLiteral("2026-02-10"), QStringLiteral("retardo")}));
    // The seeded ids start with "m-", so the one key without that prefix belongs to the mark the
    // save created.
    QStringList nuevo;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        if (!it.key().startsWith(QStringLiteral("m-")))
            nuevo = it.value();
    }
    EXPECT_EQ(nuevo, (QStringList{beto.id(), QStringLiteral("2026-03-10"), QStringLiteral("falta")}));
    EXPECT_FALSE(dias()->shownPending(0, 10));
    EXPECT_FALSE(saveButton()->isEnabled());
}

// A day without a mark shows the presente a save would write, drawn apart from a saved one, so the
// teacher sees which days were actually taken.
TEST_F(AsistenciaGridFixture, ADayWithoutAMarkShowsAFaintP) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    // A stored presente on the 12th beside an unmarked 13th gives two cells with the same letter,
    // so the letter alone can't tell them apart.
    seedMark(QStringLiteral("m-ana-12"), ana, QDate(2026, 3, 12), Estado::presente);
    openPage();
    // Waits for the stored mark to count as the source of the cell. Until then the 12th could look
    // assumed as well, and the comparison below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !dias()->shownAssumed(0, 12); }));
    EXPECT_EQ(shown(0, 12), QStringLiteral("P"));
    EXPECT_EQ(shown(0, 13), QStringLiteral("P"));
    EXPECT_TRUE(dias()->shownAssumed(0, 13));
    // Same row, both ordinary school days in sight: only where the state comes from differs.
    const QImage saved = dias()->grab(dias()->boxRect({0, 12})).toImage();
    const QImage assumed = dias()->grab(dias()->boxRect({0, 13})).toImage();
    EXPECT_NE(saved, assumed);

    // Clicked round to P again, the cell is a change like any other and no longer faint.
    for (int click = 0; click < 4; ++click)
        clickCell(0, 13);
    // Four clicks run P → F → R → J → P. The letter is the same as at the start, but it is now a
    // choice to be saved and no longer a default.
    EXPECT_EQ(shown(0, 13), QStringLiteral("P"));
    EXPECT_FALSE(dias()->shownAssumed(0, 13));
    EXPECT_TRUE(dias()->shownPending(0, 13));
}

// The exception is added while the page is open and nothing waits in between, so the grid has to
// react within the addExcepcion call itself.
TEST_F(AsistenciaGridFixture, ASuspensionRedrawsTheGridAtOnceWithItsReason) {
    seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    openPage();
    ASSERT_TRUE(dias()->isSchoolDay(12));
    scope().get<CalendarioProvider>().addExcepcion(QStringLiteral("escuela-1"), QDate(2026, 3, 12),
                                                   QStringLiteral("Simulacro"));
    EXPECT_FALSE(dias()->isSchoolDay(12));
    // What the pointer resting on the cell shows.
    const QPoint at = dias()->cellRect({0, 12}).center();
    // Sending the help event directly goes through the widget's own event handling without a real
    // hover or its delay. The other tooltip checks call toolTipAt and skip that part.
    QHelpEvent help(QEvent::ToolTip, at, dias()->mapToGlobal(at));
    QApplication::sendEvent(dias(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Simulacro"));
    clickCell(0, 12);
    EXPECT_FALSE(dias()->shownPending(0, 12));
}

// Walks through the three answers to the unsaved-changes question. Cancelar stays in the month,
// Descartar moves on without writing, and Guardar writes first and then moves on.
TEST_F(AsistenciaGridFixture, ChangingMonthWithPendingChangesAsksFirst) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    openPage();

    clickCell(0, 2);
    dialogs().unsavedAnswers = {UnsavedChoice::Cancelar};
    clickNamed(QStringLiteral("mesSiguienteButton"));
    EXPECT_EQ(mes(), QStringLiteral("Marzo 2026"));
    EXPECT_TRUE(dias()->shownPending(0, 2)) << "Cancelar keeps the changes on screen";

    dialogs().unsavedAnswers = {UnsavedChoice::Descartar};
    clickNamed(QStringLiteral("mesSiguienteButton"));
    EXPECT_EQ(mes(), QStringLiteral("Abril 2026"));
    EXPECT_TRUE(storedMarks().isEmpty());
    // One question for the cancelled attempt and one for the discarded one. The count keeps
    // growing through the whole test.
    EXPECT_EQ(dialogs().unsavedQuestions, 2);

    clickNamed(QStringLiteral("mesAnteriorButton"));
    EXPECT_EQ(dialogs().unsavedQuestions, 2) << "nothing pending: no question";
    // Back in March the discarded click is gone: day 2 shows the default P again, not F.
    EXPECT_EQ(shown(0, 2), QStringLiteral("P"));
    clickCell(0, 3);
    dialogs().unsavedAnswers = {UnsavedChoice::Guardar};
    clickNamed(QStringLiteral("mesSiguienteButton"));
    EXPECT_EQ(mes(), QStringLiteral("Abril 2026"));
    const QHash<QString, QStringList> marks = storedMarks();
    // Only day 3 is stored. A mark for day 2 here would mean that the discarded change had
    // survived into the later save.
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.cbegin().value(),
              (QStringList{ana.id(), QStringLiteral("2026-03-03"), QStringLiteral("falta")}));

    // "Ir a Hoy" to another month asks too; within today's month it only scrolls.
    clickCell(0, 1);
    // The cell clicked just before is 1 April, a Wednesday and a school day, so there is a pending
    // change to ask about.
    dialogs().unsavedAnswers = {UnsavedChoice::Cancelar};
    clickNamed(QStringLiteral("irHoyButton"));
    EXPECT_EQ(mes(), QStringLiteral("Abril 2026"));
    dialogs().unsavedAnswers = {UnsavedChoice::Descartar};
    clickNamed(QStringLiteral("irHoyButton"));
    EXPECT_EQ(mes(), QStringLiteral("Marzo 2026"));
    // Two questions from the first month changes, one for Guardar and two for the today button
    // make five.
    EXPECT_EQ(dialogs().unsavedQuestions, 5);
    // The discarded April click wrote nothing, so the 3 March mark is still the only one.
    EXPECT_EQ(storedMarks().size(), 1);
}

// The question must come up whichever way the page is left: its back button, a pop from the
// navigator or closing the window.
TEST_F(AsistenciaGridFixture, ClosingWithPendingChangesAsksAndSavesOrStays) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    openPage();
    Navigator& navigator = harness->navigator();
    clickCell(0, 4);

    // One answer for each of the three attempts below, used in order. The same pending click
    // survives them all.
    dialogs().unsavedAnswers = {UnsavedChoice::Cancelar, UnsavedChoice::Cancelar, UnsavedChoice::Cancelar};
    clickNamed(QStringLiteral("backButton"));
    EXPECT_EQ(navigator.top(), page);
    navigator.popToFirst(); // the drawer's "Inicio"
    EXPECT_EQ(navigator.top(), page);
    // A refused close returns false and the window stays visible, so cancelling here keeps the
    // whole application open and not just the page.
    EXPECT_FALSE(harness->shell->close()); // the window's close button
    EXPECT_TRUE(harness->shell->isVisible());
    EXPECT_EQ(navigator.top(), page);
    EXPECT_EQ(dialogs().unsavedQuestions, 3);

    dialogs().unsavedAnswers = {UnsavedChoice::Guardar};
    clickNamed(QStringLiteral("backButton"));
    EXPECT_EQ(navigator.depth(), 1);
    // The Guardar answer both wrote the mark and let the page go, leaving only the bottom page on
    // the stack.
    EXPECT_EQ(storedMarks().size(), 1);

    // Discarding closes without writing; with nothing pending nobody is asked.
    openPage();
    clickCell(0, 5);
    dialogs().unsavedAnswers = {UnsavedChoice::Descartar};
    // Pops through the navigator instead of the back button, so the question can't depend on the
    // button's own handler.
    navigator.pop();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(storedMarks().size(), 1);
    openPage();
    navigator.pop();
    EXPECT_EQ(navigator.depth(), 1);
    // Three cancelled attempts, one save and one discard make five. The last page was left with
    // nothing pending and adds none.
    EXPECT_EQ(dialogs().unsavedQuestions, 5);
}

// A save that can't get the store must lose nothing: the change stays pending, the page stays
// open, and a later attempt writes the same cell.
TEST_F(AsistenciaGridFixture, AFailedSaveKeepsTheChangesAndSaysSo) {
    seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    openPage();
    clickCell(0, 9);

    // Another program holds the store's write lock longer than the store waits.
    StoreWriteLock lock(services->temp.storePath());
    // Without the lock the saves below would succeed and the test would check the wrong path, so
    // it stops here.
    ASSERT_TRUE(lock.held());
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // Leaving with "Guardar" fails the same way and stays.
    dialogs().unsavedAnswers = {UnsavedChoice::Guardar};
    clickNamed(QStringLiteral("backButton"));
    // Released before the checks so that the second click on the save button can go through.
    lock.release();

    EXPECT_EQ(harness->snack(), QStringLiteral("No se pudieron guardar las asistencias."));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    EXPECT_EQ(harness->navigator().top(), page);
    EXPECT_TRUE(dias()->shownPending(0, 9));
    EXPECT_EQ(shown(0, 9), QStringLiteral("F"));
    EXPECT_EQ(saveButton()->text(), QStringLiteral("Guardar Asistencias"));
    // The button has to stay enabled after a failure, as it is what the user needs to try again.
    ASSERT_TRUE(saveButton()->isEnabled());

    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // One mark after three attempts: the two failed ones left nothing behind, and only now does
    // the cell stop being pending.
    EXPECT_EQ(storedMarks().size(), 1);
    EXPECT_FALSE(dias()->shownPending(0, 9));
}

// The student holder is shared between screens and holds one group at a time, so the page must
// take its rows from its own group and keep them.
TEST_F(AsistenciaGridFixture, ShowsItsOwnGroupWhateverTheSharedHolderHolds) {
    seedAlumno(QStringLiteral("Zamora"), QStringLiteral("Zoe"));
    seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    seedAlumno(QStringLiteral("Otro"), QStringLiteral("Oscar"), QStringLiteral("grupo-2"));
    AlumnoProvider& holder = scope().get<AlumnoProvider>();
    // Checks the starting point: the last student added left the holder on the other group. If it
    // held grupo-1 the test would pass without proving anything.
    ASSERT_EQ(holder.grupoId(), QStringLiteral("grupo-2"));
    openPage();

    auto* nombres = page->findChild<AsistenciaNombresColumn*>();
    // Zamora was seeded first, so this order shows that the names are sorted and not listed as
    // they were added.
    EXPECT_EQ(nombres->nombres(), (QStringList{QStringLiteral("Arias Ana"), QStringLiteral("Zamora Zoe")}));
    EXPECT_EQ(dias()->rowCount(), 2);
    // Another screen loading another group later does not change the rows either.
    holder.loadAlumnos(QStringLiteral("grupo-2"));
    EXPECT_EQ(dias()->rowCount(), 2);
    EXPECT_EQ(nombres->nombres().size(), 2);
}

TEST_F(AsistenciaGridFixture, AGroupWithoutStudentsSaysSo) {
    // The only student belongs to another group, so the store is not empty but grupo-1 is.
    seedAlumno(QStringLiteral("Otro"), QStringLiteral("Oscar"), QStringLiteral("grupo-2"));
    openPage();
    EXPECT_TRUE(showsText(page, QStringLiteral("No hay alumnos para pasar lista")));
    EXPECT_EQ(findVisible(page, QStringLiteral("diasGrid")), nullptr);
}

// Opens the page on a different "today" for each case, so that month label and column count both
// come from the date passed in: 29 days for February 2024, 28 for February 2026.
TEST_F(AsistenciaGridFixture, MonthLengthsIncludeLeapFebruary) {
    seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    const struct {
        QDate today;
        QString label;
        int days;
    } cases[] = {
        {QDate(2024, 2, 10), QStringLiteral("Febrero 2024"), 29},
        {QDate(2026, 2, 10), QStringLiteral("Febrero 2026"), 28},
        {QDate(2025, 12, 3), QStringLiteral("Diciembre 2025"), 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        openPage(c.today);
        EXPECT_EQ(mes(), c.label);
        EXPECT_EQ(dias()->dayCount(), c.days);
        // Closes the page before the next case. Nothing was clicked, so no question gets in the
        // way.
        harness->navigator().pop();
    }
    // December + 1 is January of the next year.
    openPage(QDate(2025, 12, 3));
    clickNamed(QStringLiteral("mesSiguienteButton"));
    EXPECT_EQ(mes(), QStringLiteral("Enero 2026"));
    EXPECT_EQ(dias()->dayCount(), 31);
}

// The two controls drive each other, so a change in one must reach the other without bouncing back
// and moving the first again.
TEST_F(AsistenciaGridFixture, SliderAndScrollFollowEachOther) {
    seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    openPage(QDate(2026, 3, 1));
    auto* slider = page->findChild<QSlider*>(QStringLiteral("diasSlider"));
    ASSERT_NE(slider, nullptr);
    // The scroll range is zero until the page has its layout. Reading the maximum earlier would
    // make the checks below meaningless.
    ASSERT_TRUE(waitUntil([&] { return scrollBar()->maximum() > 0; }));
    EXPECT_EQ(scrollBar()->value(), 0) << "on the 1st there is no scroll";
    const int maximum = scrollBar()->maximum();
    slider->setValue(500);
    // Slider value 500 is the middle of the scroll range. One pixel of tolerance covers rounding
    // when the maximum is odd.
    EXPECT_NEAR(scrollBar()->value(), maximum / 2, 1);
    EXPECT_EQ(dias()->offset(), scrollBar()->value());
    scrollBar()->setValue(maximum);
    EXPECT_EQ(slider->value(), slider->maximum());
    // One pixel is a tiny share of the range: with a maximum of 400 it is 0.0025, under the 0.005
    // below which the slider is left alone.
    scrollBar()->setValue(maximum - 1);
    EXPECT_EQ(slider->value(), slider->maximum()) << "within 0.005 the slider stays";
}

} // namespace
} // namespace tavoru::test
