/*
 * Checks the state of trimesters relative to a given day, and the support chat link. The day is
 * passed in, so the results do not depend on the clock. Each range is classed as upcoming, running
 * or finished, and the active trimester is chosen from the whole list, with a fallback when none
 * is running. The link tests show that a telephone text is reduced to digits and joined with an
 * encoded greeting.
 */
#include "TrimesterStatus.h"
#include "SupportLink.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

QDate d(int year, int month, int day) {
    return QDate(year, month, day);
}

// A school year with gaps between the trimesters.
const QList<TrimesterRange> kCiclo{
    {d(2025, 9, 1), d(2025, 11, 28)}, {d(2025, 12, 1), d(2026, 3, 13)}, {d(2026, 3, 23), d(2026, 7, 15)}};

TEST(TrimesterStatus, FormatsRangesWithoutYear) {
    // Days carry no leading zero, months use Spanish abbreviations, and the year is dropped even
    // when the range crosses into the next one.
    EXPECT_EQ(formatRange(kCiclo.at(0)), QStringLiteral("1 Sep - 28 Nov"));
    EXPECT_EQ(formatRange({d(2025, 12, 1), d(2026, 3, 31)}), QStringLiteral("1 Dic - 31 Mar"));
    EXPECT_EQ(formatRange({d(2026, 1, 7), d(2026, 8, 9)}), QStringLiteral("7 Ene - 9 Ago"));
}

TEST(TrimesterStatus, StatusesAndActiveTrimesterFollowToday) {
    using S = TrimesterStatus;
    struct Case {
        const char* name;
        QDate today;
        S t1, t2, t3;
        int active;
    };
    // First and last day both belong to the trimester. When none is running the last one is
    // active, not the nearest: 29 November lies between trimesters 1 and 2 and still gives 3, as
    // does the day before the school year starts.
    const Case cases[] = {
        {"before the school year", d(2025, 8, 31), S::Proximo, S::Proximo, S::Proximo, 3},
        {"first day of trimester 1", d(2025, 9, 1), S::EnCurso, S::Proximo, S::Proximo, 1},
        {"last day of trimester 1", d(2025, 11, 28), S::EnCurso, S::Proximo, S::Proximo, 1},
        {"the day after", d(2025, 11, 29), S::Finalizado, S::Proximo, S::Proximo, 3},
        {"trimester 2 over the new year", d(2026, 1, 5), S::Finalizado, S::EnCurso, S::Proximo, 2},
        {"between trimesters 2 and 3", d(2026, 3, 16), S::Finalizado, S::Finalizado, S::Proximo, 3},
        {"last day of trimester 3", d(2026, 7, 15), S::Finalizado, S::Finalizado, S::EnCurso, 3},
        {"after the school year", d(2026, 8, 1), S::Finalizado, S::Finalizado, S::Finalizado, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimesterStatus(kCiclo.at(0), c.today), c.t1);
        EXPECT_EQ(trimesterStatus(kCiclo.at(1), c.today), c.t2);
        EXPECT_EQ(trimesterStatus(kCiclo.at(2), c.today), c.t3);
        const std::optional<ActiveTrimester> active = activeTrimester(kCiclo, c.today);
        ASSERT_TRUE(active);
        EXPECT_EQ(active->numero, c.active);
        // The number is one-based while the list is zero-based, hence the - 1.
        EXPECT_EQ(active->range, kCiclo.at(c.active - 1));
    }
    // The fallback needs a last trimester to fall back on, so an empty list gives no value.
    EXPECT_FALSE(activeTrimester({}, d(2026, 1, 5)));
}

TEST(TrimesterStatus, StatusTexts) {
    EXPECT_EQ(trimesterStatusText(TrimesterStatus::EnCurso), QStringLiteral("En curso"));
    EXPECT_EQ(trimesterStatusText(TrimesterStatus::Finalizado), QStringLiteral("Finalizado"));
    EXPECT_EQ(trimesterStatusText(TrimesterStatus::Proximo), QStringLiteral("Próximo"));
}

TEST(SupportLink, KeepsOnlyTheDigitsAndEncodesTheGreeting) {
    const QString query = QStringLiteral("?text=Hola%2C%20necesito%20ayuda%20con%20Tavoru%20App.");
    struct Case {
        const char* telephone;
        const char* expected; // nullptr: no link
    };
    // Spaces, brackets, signs and letters are dropped, which also keeps path and query characters
    // in the input out of the link. If no digit remains, there is no link at all, not one without
    // a number.
    const Case cases[] = {
        {"529981234567", "https://wa.me/529981234567"},
        {"+52 (998) 123-4567", "https://wa.me/529981234567"},
        {"", nullptr},
        {"  +  ", nullptr},
        {"abc/../x?y=z", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.telephone);
        const std::optional<QUrl> url = supportChatUrl(QString::fromUtf8(c.telephone));
        if (!c.expected) {
            EXPECT_FALSE(url);
            continue;
        }
        ASSERT_TRUE(url);
        EXPECT_TRUE(url->isValid());
        // Comparing both forms covers two mistakes: the encoded one shows that comma and spaces
        // are escaped, the decoded one that they are escaped only once.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected) + query);
        EXPECT_EQ(url->query(QUrl::FullyDecoded),
                  QStringLiteral("text=Hola, necesito ayuda con Tavoru App."));
    }
}

} // namespace
} // namespace tavoru
