// The quick roll call from the dashboard's attendance card: keyboard, existing marks, failed saves.
#include "AttendanceCardTestSupport.h"

using namespace tavoru;
using namespace tavoru::test;

namespace {

using RollCallTest = AttendanceCardFixture;

// Takes the roll for three students with keys alone, then reopens the dialog twice to show that
// leaving it without saving changes nothing.
TEST_F(RollCallTest, WholeRollCallByKeyboard) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"), QStringLiteral("Femenino"));
    const Alumno beto = seedAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    const Alumno caro =
        seedAlumno(QStringLiteral("Cruz"), QStringLiteral("Carolina"), QStringLiteral("FEMENINO"));
    openDashboard();
    EXPECT_EQ(summaryTitle(), QStringLiteral("Asistencia Hoy"));
    // With no marks at all the tile shows a dash instead of 0%, which would read as a day when
    // nobody came.
    EXPECT_EQ(tileShows(kToday), QStringLiteral("—"));
    EXPECT_EQ(stat(QStringLiteral("statSinRegistro")), 3);

    QuickAttendanceDialog* dialog = openQuickDialog();
    ASSERT_NE(dialog, nullptr);
    auto* subtitle = dialog->findChild<QLabel*>(QStringLiteral("quickAttendanceSubtitle"));
    EXPECT_EQ(subtitle->text(), QStringLiteral("1/10/2025 — ") + grupo.nombreGenerado());
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("legendP"))->toolTip(),
              QStringLiteral("Presente (tecla P)"));
    // Rows start at P, and the star marks the first as current. The unmarked students are still
    // counted as without a record on the card behind.
    EXPECT_EQ(rowsOf(dialog), (QStringList{"P*", "P", "P"}));

    QTest::keyClick(dialog, Qt::Key_F); // chooses and moves on
    EXPECT_EQ(rowsOf(dialog), (QStringList{"F", "P*", "P"}));
    // Space changes the state without moving on, unlike the letter keys: two presses take the
    // second row P → F → R and the star stays there.
    QTest::keyClick(dialog, Qt::Key_Space);
    QTest::keyClick(dialog, Qt::Key_Space);
    EXPECT_EQ(rowsOf(dialog), (QStringList{"F", "R*", "P"}));
    QTest::keyClick(dialog, Qt::Key_Down);
    QTest::keyClick(dialog, Qt::Key_J); // the last student stays current
    EXPECT_EQ(rowsOf(dialog), (QStringList{"F", "R", "J*"}));
    // From the third row two presses reach the first and the third press does nothing, so Down
    // lands on the second row. P then sets Beto back and moves to the third again.
    QTest::keyClick(dialog, Qt::Key_Up);
    QTest::keyClick(dialog, Qt::Key_Up);
    QTest::keyClick(dialog, Qt::Key_Up); // no row above the first
    QTest::keyClick(dialog, Qt::Key_Down);
    QTest::keyClick(dialog, Qt::Key_P);
    EXPECT_EQ(rowsOf(dialog), (QStringList{"F", "P", "J*"}));
    // Return saves the states of all rows, including any still at their default, and the dialog
    // closes once the save has worked.
    QTest::keyClick(dialog, Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return !quickDialogOpen(); }));
    EXPECT_EQ(harness->snack(), QStringLiteral("Pase de lista guardado"));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Success);
    const QHash<QString, Asistencia> saved = storedOn(kToday);
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved.value(ana.id()).estado(), EstadoAsistencia::falta);
    EXPECT_EQ(saved.value(beto.id()).estado(), EstadoAsistencia::presente);
    EXPECT_EQ(saved.value(caro.id()).estado(), EstadoAsistencia::justificado);
    // The card follows the holder's reload: 2 of 3 attended.
    ASSERT_TRUE(waitUntil([&] { return tileShows(kToday) == QStringLiteral("67%"); }));
    // The justified student counts as attending: one presente and one justificado out of three
    // give 2, shown as 67%. Only the falta counts as absent.
    EXPECT_EQ(stat(QStringLiteral("statAsistentes")), 2);
    EXPECT_EQ(stat(QStringLiteral("statAusentes")), 1);
    EXPECT_EQ(stat(QStringLiteral("statRetardos")), 0);
    // -1 means that the row is hidden. With everyone marked there is nothing to report, whereas
    // the row for late students stays visible at 0.
    EXPECT_EQ(stat(QStringLiteral("statSinRegistro")), -1);

    // Escape closes without saving; the next dialog starts from the stored states.
    dialog = openQuickDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(rowsOf(dialog), (QStringList{"F*", "P", "J"}));
    // Changes Ana from F to R in the dialog only. The check after closing reads the store, where
    // she must still be F.
    QTest::keyClick(dialog, Qt::Key_R);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !quickDialogOpen(); }));
    EXPECT_EQ(storedOn(kToday).value(ana.id()).estado(), EstadoAsistencia::falta);
    // So does the close button.
    dialog = openQuickDialog();
    ASSERT_NE(dialog, nullptr);
    // The same unsaved change again, this time left through the close button.
    QTest::keyClick(dialog, Qt::Key_R);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("cerrarButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !quickDialogOpen(); }));
    EXPECT_EQ(storedOn(kToday).value(ana.id()).estado(), EstadoAsistencia::falta);
}

// A day that is partly marked must be completed, not recorded twice: stored marks keep their ids,
// even when the state changes, and a student without one gets a new mark.
TEST_F(RollCallTest, DayWithMarksKeepsTheirIdsAndAddsOnlyTheMissingOnes) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    const Alumno beto = seedAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    const Alumno caro = seedAlumno(QStringLiteral("Cruz"), QStringLiteral("Carolina"));
    // The returned marks are kept so that their ids can be compared after the save.
    const Asistencia anaMark = seedMark(ana, kToday, EstadoAsistencia::falta);
    const Asistencia betoMark = seedMark(beto, kToday, EstadoAsistencia::retardo);
    // Day 1 of the month before: not a mark of today.
    seedMark(caro, QDate(2025, 9, 1), EstadoAsistencia::falta);
    openDashboard();
    EXPECT_EQ(stat(QStringLiteral("statAusentes")), 1);
    EXPECT_EQ(stat(QStringLiteral("statRetardos")), 1);
    // Carolina is the one without a record. Her mark of 1 September shares the day number with
    // today but not the month, so it must not be counted.
    EXPECT_EQ(stat(QStringLiteral("statSinRegistro")), 1);
    // One falta, one retardo and one student without a mark give 0%: being late doesn't count
    // towards the percentage.
    EXPECT_EQ(tileShows(kToday), QStringLiteral("0%"));

    QuickAttendanceDialog* dialog = openQuickDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(rowsOf(dialog), (QStringList{"F*", "R", "P"}));
    // A click on a state box cycles it.
    QList<QPushButton*> boxes = dialog->findChildren<QPushButton*>(QStringLiteral("estadoBox"));
    // The first box belongs to Ana's row. One click takes her from F to R, and the row stays
    // current.
    QTest::mouseClick(boxes.at(0), Qt::LeftButton);
    EXPECT_EQ(rowsOf(dialog), (QStringList{"R*", "R", "P"}));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("guardarPaseButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !quickDialogOpen(); }));

    const QHash<QString, Asistencia> saved = storedOn(kToday);
    ASSERT_EQ(saved.size(), 3);
    // Same id with a new state: the stored mark was changed in place. Beto's row was not touched
    // and keeps its id too.
    EXPECT_EQ(saved.value(ana.id()).id(), anaMark.id());
    EXPECT_EQ(saved.value(ana.id()).estado(), EstadoAsistencia::retardo);
    EXPECT_EQ(saved.value(beto.id()).id(), betoMark.id());
    // Carolina was never clicked, but saving the roll records the P that the dialog showed for
    // her.
    EXPECT_EQ(saved.value(caro.id()).estado(), EstadoAsistencia::presente);
    EXPECT_EQ(storedOn(QDate(2025, 9, 1)).size(), 1);
    // After the save the states are R, R and P, so one of three counts: 33%.
    ASSERT_TRUE(waitUntil([&] { return tileShows(kToday) == QStringLiteral("33%"); }));
}

// While the store is locked the dialog must stay open with the chosen states and an error, so that
// the roll doesn't have to be taken again.
TEST_F(RollCallTest, FailedSaveKeepsTheDialogOpenWithItsStates) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    seedAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    openDashboard();
    QuickAttendanceDialog* dialog = openQuickDialog();
    ASSERT_NE(dialog, nullptr);
    // F marks the first student and moves on, so J goes to the second, who is the last and stays
    // current.
    QTest::keyClick(dialog, Qt::Key_F);
    QTest::keyClick(dialog, Qt::Key_J);

    StoreWriteLock lock(services->temp.storePath());
    // If the lock were not held the save would succeed and the checks for a failure would make no
    // sense.
    ASSERT_TRUE(lock.held());
    QTest::keyClick(dialog, Qt::Key_Return);
    // Lets queued events run first, so that a dialog about to close would already be gone when the
    // next line looks for it.
    QCoreApplication::processEvents();
    ASSERT_TRUE(quickDialogOpen());
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("quickAttendanceError"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("No se pudo guardar el pase de lista.")));
    EXPECT_EQ(rowsOf(dialog), (QStringList{"F", "J*"}));
    // Neither state was written: a failed save leaves no partial roll.
    EXPECT_TRUE(storedOn(kToday).isEmpty());
    EXPECT_NE(harness->snack(), QStringLiteral("Pase de lista guardado"));

    // Once the store is free again the same states are saved.
    lock.release();
    // Nothing is typed again before this second Return, so the marks stored now can only come from
    // the states the dialog kept.
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !quickDialogOpen(); }));
    EXPECT_EQ(storedOn(kToday).value(ana.id()).estado(), EstadoAsistencia::falta);
    EXPECT_EQ(storedOn(kToday).size(), 2);
}

} // namespace
