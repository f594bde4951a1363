#include "AttendanceWeek.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(AttendanceWeek, WeekOfAnyDayRunsMondayToFriday) {
    struct Case {
        QDate base;
        QDate monday;
        QString label;
    };
    const Case cases[] = {
        {QDate(2026, 3, 4), QDate(2026, 3, 2), QStringLiteral("Mar 2026")},   // Wednesday
        {QDate(2026, 3, 2), QDate(2026, 3, 2), QStringLiteral("Mar 2026")},   // Monday itself
        {QDate(2026, 3, 8), QDate(2026, 3, 2), QStringLiteral("Mar 2026")},   // Sunday: the Monday before
        {QDate(2026, 3, 7), QDate(2026, 3, 2), QStringLiteral("Mar 2026")},   // Saturday
        {QDate(2025, 10, 2), QDate(2025, 9, 29), QStringLiteral("Sep 2025")}, // straddles two months
        {QDate(2026, 1, 1), QDate(2025, 12, 29), QStringLiteral("Dic 2025")}, // and two years
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(mondayOf(c.base), c.monday);
        EXPECT_EQ(weekLabel(c.base), c.label);
        const QList<QDate> week = schoolWeekOf(c.base);
        ASSERT_EQ(week.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(week[i], c.monday.addDays(i));
    }
    EXPECT_EQ(schoolWeekOf(QDate(2025, 9, 30)).last(), QDate(2025, 10, 3));
}

TEST(AttendanceWeek, SummaryTitleNamesTodayOrTheDate) {
    const QDate today(2026, 3, 10);
    EXPECT_EQ(daySummaryTitle(today, today), QStringLiteral("Asistencia Hoy"));
    EXPECT_EQ(daySummaryTitle(QDate(2026, 3, 5), today), QStringLiteral("Asistencia 5/3"));
    EXPECT_EQ(daySummaryTitle(QDate(2025, 12, 15), today), QStringLiteral("Asistencia 15/12"));
}

TEST(AttendanceWeek, PercentRoundsHalvesAwayFromZeroAndFallsInBands) {
    struct Case {
        int attending, recorded;
        std::optional<int> percent;
    };
    const Case cases[] = {
        {3, 4, 75},
        {1, 8, 13},
        {1, 3, 33},
        {2, 3, 67},
        {0, 5, 0},
        {9, 9, 100},
        {0, 0, std::nullopt},
        {179, 200, 90} /* 89.5 */,
        {139, 200, 70} /* 69.5 */,
    };
    for (const Case& c : cases)
        EXPECT_EQ(attendancePercent(c.attending, c.recorded), c.percent) << c.attending << "/" << c.recorded;

    struct Band {
        int percent;
        PercentBand band;
        unsigned rgb;
    };
    const Band bands[] = {{100, PercentBand::Good, 0x388E3C}, {90, PercentBand::Good, 0x388E3C},
                          {89, PercentBand::Fair, 0xF57C00},  {70, PercentBand::Fair, 0xF57C00},
                          {69, PercentBand::Poor, 0xD32F2F},  {0, PercentBand::Poor, 0xD32F2F}};
    for (const Band& b : bands) {
        EXPECT_EQ(percentBand(b.percent), b.band) << b.percent;
        EXPECT_EQ(percentBandRgb(percentBand(b.percent)), b.rgb) << b.percent;
    }
}

TEST(AttendanceWeek, DaySummaryCountsEachStudentByTheMarkOfThatVeryDate) {
    const QDate day(2025, 10, 1);
    MapaAsistencias stored;
    const auto put = [&](const QString& alumno, const QDate& fecha, EstadoAsistencia estado) {
        stored[alumno].insert(fecha.day(), Asistencia(alumno + QStringLiteral("-m"), QStringLiteral("g"),
                                                      alumno, fecha, estado));
    };
    const QStringList four = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("d")};
    put(QStringLiteral("a"), day, EstadoAsistencia::presente);
    put(QStringLiteral("b"), day, EstadoAsistencia::presente);
    put(QStringLiteral("c"), day, EstadoAsistencia::justificado);
    put(QStringLiteral("d"), day, EstadoAsistencia::retardo);
    const DaySummary mixed = daySummary(four, stored, day);
    EXPECT_EQ(mixed, (DaySummary{3, 0, 1, 0}));
    EXPECT_EQ(attendancePercent(mixed), 75);
    EXPECT_EQ(percentBand(*attendancePercent(mixed)), PercentBand::Fair);

    // Nobody recorded on the 2nd; a mark of day 1 of another month is not the 1st of October.
    const DaySummary empty = daySummary(four, stored, day.addDays(1));
    EXPECT_EQ(empty, (DaySummary{0, 0, 0, 4}));
    EXPECT_EQ(attendancePercent(empty), std::nullopt);
    EXPECT_EQ(daySummary(four, stored, QDate(2025, 9, 1)), (DaySummary{0, 0, 0, 4}));

    // A falta counts as absent, a student not in the group is ignored, one without a mark is counted.
    put(QStringLiteral("e"), day, EstadoAsistencia::falta);
    put(QStringLiteral("zz"), day, EstadoAsistencia::falta);
    EXPECT_EQ(daySummary({QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("x")}, stored, day),
              (DaySummary{1, 1, 0, 1}));
}

} // namespace
} // namespace tavoru
