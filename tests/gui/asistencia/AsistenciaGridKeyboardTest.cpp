/*
 * Corrects a whole month of attendance using key presses alone and checks what reaches the store.
 * Two students are seeded, the page is opened, and one pass over the school days fills both rows
 * before a single Ctrl+S. The focus checks along the way matter, because each key acts on the
 * focused cell and one wrong step would shift the marks that follow.
 */
#include "AsistenciaGridTestSupport.h"

namespace tavoru::test {
namespace {

// Every school day of March 2026 in the fixture's calendar (weekends and 16–20 March are not).
const QList<int> kSchoolDays{2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 23, 24, 25, 26, 27, 30, 31};

TEST_F(AsistenciaGridFixture, AWholeMonthCorrectedFromTheKeyboard) {
    const Alumno ana = seedAlumno(QStringLiteral("Arias"), QStringLiteral("Ana"));
    const Alumno beto = seedAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    openPage();
    AsistenciaDiasGrid* grid = dias();
    ASSERT_TRUE(waitUntil([&] { return grid->hasFocus(); })) << "the grid takes the keyboard when it opens";
    ASSERT_TRUE(grid->focusCell().has_value());
    EXPECT_EQ(*grid->focusCell(), (GridCell{0, 11})) << "starts on today";

    // To the month's first school day; Left stops there.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(*grid->focusCell(), (GridCell{0, 2}));
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(*grid->focusCell(), (GridCell{0, 2}));

    // Ana absent all month, typed; Beto late on each day, with Space cycling from P twice.
    for (int i = 0; i < kSchoolDays.size(); ++i) {
        // F leaves the focus in place, so Down reaches Beto on the same day. Two Spaces take him P
        // → F → R, and Up returns to Ana before Right moves on.
        QTest::keyClick(grid, Qt::Key_F);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Up);
        const int before = grid->focusCell()->day;
        QTest::keyClick(grid, Qt::Key_Right);
        // The last pass has no next entry, so at(i + 1) would be out of range. Right must skip
        // days off: from 13 March it lands on the 23rd.
        if (i + 1 < kSchoolDays.size()) {
            EXPECT_EQ(grid->focusCell()->day, kSchoolDays.at(i + 1)) << "after " << before;
            // The focused cell is always in sight.
            const QRect cell = grid->cellRect(*grid->focusCell());
            EXPECT_GE(cell.left(), 0);
            EXPECT_LE(cell.right(), grid->width());
        }
    }
    EXPECT_EQ(grid->focusCell()->day, 31) << "Right stops at the month's end";
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->focusCell()->row, 1) << "Down stops at the last student";
    QTest::keyClick(grid, Qt::Key_J);
    EXPECT_EQ(letter(grid->shownState(1, 31)), QStringLiteral("J"));

    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(harness->snack(), QStringLiteral("Pase de lista del mes guardado correctamente"));
    QHash<QString, QString> expected;
    for (const int day : kSchoolDays) {
        const QString fecha = QDate(2026, 3, day).toString(Qt::ISODate);
        expected.insert(ana.id() + fecha, QStringLiteral("falta"));
        expected.insert(beto.id() + fecha,
                        day == 31 ? QStringLiteral("justificado") : QStringLiteral("retardo"));
    }
    // Keyed by student and date, because new marks have ids the test can't predict.
    QHash<QString, QString> written;
    for (const QStringList& mark : storedMarks())
        written.insert(mark.at(0) + mark.at(1), mark.at(2));
    EXPECT_EQ(written, expected);
}

} // namespace
} // namespace tavoru::test
