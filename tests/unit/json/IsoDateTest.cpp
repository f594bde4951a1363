#include "IsoDate.h"

#include <gtest/gtest.h>

using namespace tavoru;

TEST(IsoDate, ReadsEveryAllowedForm) {
    const QDate day(2025, 9, 1);
    struct Case {
        const char* text;
        QDateTime expected;
    };
    const Case cases[] = {
        {"2025-09-01", QDateTime(day, QTime(0, 0))},
        {"2025-09-01T08:30", QDateTime(day, QTime(8, 30))},
        {"2025-09-01T08:30:15", QDateTime(day, QTime(8, 30, 15))},
        {"2025-09-01T08:30:15.123", QDateTime(day, QTime(8, 30, 15, 123))},
        {"2025-09-01T08:30:15.123456", QDateTime(day, QTime(8, 30, 15, 123))},
        {"2025-09-01 08:30:15.5", QDateTime(day, QTime(8, 30, 15, 500))},
        {"2025-09-01T08:30:00Z", QDateTime(day, QTime(8, 30), Qt::UTC)},
        {"2025-09-01T08:30:00.250+00:00", QDateTime(day, QTime(8, 30, 0, 250), Qt::UTC)},
        {"2025-09-01T02:30:00-06:00", QDateTime(day, QTime(8, 30), Qt::UTC)},
        {"2025-09-01T20:00:00-0600", QDateTime(QDate(2025, 9, 2), QTime(2, 0), Qt::UTC)},
    };
    for (const Case& c : cases) {
        const auto parsed = parseIsoDateTime(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
        EXPECT_EQ(parsed->timeSpec(), c.expected.timeSpec()) << c.text;
    }
    for (const char* bad :
         {"", "2025-13-01", "2025-02-30", "01/09/2025", "2025-09-01T25:00", "2025-09-01Tx", "hoy"})
        EXPECT_FALSE(parseIsoDateTime(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(parseIsoDate(u"2025-09-01T20:00:00-06:00"), QDate(2025, 9, 2));
}

TEST(IsoDate, WritesLocalWithoutZoneAndUtcWithZ) {
    EXPECT_EQ(formatIsoDateTime(QDateTime(QDate(2025, 9, 1), QTime(8, 30))),
              QStringLiteral("2025-09-01T08:30:00.000"));
    EXPECT_EQ(formatIsoDateTime(QDateTime(QDate(2025, 9, 1), QTime(8, 30, 1, 7), Qt::UTC)),
              QStringLiteral("2025-09-01T08:30:01.007Z"));
    EXPECT_EQ(formatIsoDate(QDate(2025, 3, 5)), QStringLiteral("2025-03-05"));
}
