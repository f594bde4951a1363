#include "RegisterAttendance.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

QDate d(int year, int month, int day) {
    return QDate(year, month, day);
}

Asistencia mark(const QString& alumnoId, const QDate& fecha, EstadoAsistencia estado) {
    return Asistencia(alumnoId + fecha.toString(Qt::ISODate), QStringLiteral("g"), alumnoId, fecha, estado);
}

TEST(RegisterAttendance, MonthBlocksHoldTheWeekdaysOfThePeriod) {
    struct Case {
        const char* name;
        QDate first, last;
        QStringList titles;
        QDate firstDay, lastDay;
    };
    const Case cases[] = {
        {"over the year end",
         d(2025, 12, 15),
         d(2026, 1, 20),
         {"MES: DICIEMBRE ( 13 DIAS )", "MES: ENERO ( 14 DIAS )"},
         d(2025, 12, 15),
         d(2026, 1, 20)},
        {"Saturday to next Sunday",
         d(2025, 12, 13),
         d(2025, 12, 21),
         {"MES: DICIEMBRE ( 5 DIAS )"},
         d(2025, 12, 15),
         d(2025, 12, 19)},
        {"a weekend alone", d(2025, 12, 13), d(2025, 12, 14), {}, {}, {}},
        {"three months",
         d(2026, 1, 30),
         d(2026, 3, 2),
         {"MES: ENERO ( 1 DIAS )", "MES: FEBRERO ( 20 DIAS )", "MES: MARZO ( 1 DIAS )"},
         d(2026, 1, 30),
         d(2026, 3, 2)},
        {"a month with only a weekend in the period is skipped",
         d(2025, 5, 31),
         d(2025, 6, 2),
         {"MES: JUNIO ( 1 DIAS )"},
         d(2025, 6, 2),
         d(2025, 6, 2)},
        {"inverted period", d(2026, 1, 20), d(2025, 12, 15), {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<AttendanceMonthBlock> blocks = attendanceMonthBlocks(c.first, c.last);
        QStringList titles;
        for (const AttendanceMonthBlock& block : blocks) {
            titles.append(attendanceBlockTitle(block));
            for (const QDate& day : block.days) {
                EXPECT_LE(day.dayOfWeek(), 5);
                EXPECT_EQ(day.month(), block.month);
            }
        }
        EXPECT_EQ(titles, c.titles);
        if (!blocks.isEmpty()) {
            EXPECT_EQ(blocks.first().days.first(), c.firstDay);
            EXPECT_EQ(blocks.last().days.last(), c.lastDay);
        }
    }
    EXPECT_EQ(attendanceDayHeader(d(2026, 1, 5)), QStringLiteral("05/01/2026"));
    EXPECT_EQ(attendanceBlockTitleRow(0, 25), 3);
    EXPECT_EQ(attendanceBlockTitleRow(1, 25), 33);
}

TEST(RegisterAttendance, RowsUseTheFirstMarkOfEachDay) {
    const QList<QDate> days = {d(2026, 1, 5), d(2026, 1, 6), d(2026, 1, 7), d(2026, 1, 8), d(2026, 1, 9)};
    const QString ana = QStringLiteral("ana");
    const FirstMarks marks = firstMarksByStudent({
        mark(ana, d(2026, 1, 5), EstadoAsistencia::falta),
        mark(ana, d(2026, 1, 5), EstadoAsistencia::presente), // a later duplicate never counts
        mark(ana, d(2026, 1, 6), EstadoAsistencia::retardo),
        mark(ana, d(2026, 1, 7), EstadoAsistencia::justificado),
        mark(ana, d(2026, 1, 8), EstadoAsistencia::presente),
        mark(QStringLiteral("luis"), d(2026, 1, 9), EstadoAsistencia::falta),
    });
    const AttendanceRow row = attendanceRow(marks, ana, days);
    EXPECT_EQ(row.symbols, QStringList({"/", "*", ".", ".", "."}));
    EXPECT_EQ(row.asistencias, 4);
    EXPECT_EQ(row.inasistencias, 1);

    const AttendanceRow unmarked = attendanceRow(marks, QStringLiteral("eva"), days);
    EXPECT_EQ(unmarked.symbols, QStringList(5, QStringLiteral(".")));
    EXPECT_EQ(unmarked.asistencias, 5);
    EXPECT_EQ(unmarked.inasistencias, 0);
}

} // namespace
} // namespace tavoru
