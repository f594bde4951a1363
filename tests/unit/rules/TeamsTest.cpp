/*
 * Pins down how students are split into teams, from the numbers a user may pick to the names and
 * colours of the result. The central test runs one path per case: mode, student count and chosen
 * value give a preview text and a team count, the count gives the sizes, and a real deal has to
 * match them. The shuffle takes its randomness as a function argument, so the tests feed it
 * scripted draws and can predict the exact order. The remaining tests fix names, grid columns and
 * colours, including what happens past the end of the built-in lists.
 */
#include "Teams.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace tavoru {
namespace {

// Values run from 2 up to half the students, rounded down: 11 students give 2 to 5, because 6
// teams of 2 would need 12. Below 4 students two teams of two are impossible, so the list is
// empty.
TEST(Teams, ValidValuesLeaveAtLeastTwoPerTeam) {
    EXPECT_EQ(validTeamValues(0), QList<int>());
    EXPECT_EQ(validTeamValues(1), QList<int>());
    EXPECT_EQ(validTeamValues(3), QList<int>());
    EXPECT_EQ(validTeamValues(4), QList<int>({2}));
    EXPECT_EQ(validTeamValues(7), QList<int>({2, 3}));
    EXPECT_EQ(validTeamValues(11), QList<int>({2, 3, 4, 5}));
}

TEST(Teams, PreviewTeamCountAndSizesPerMode) {
    struct Case {
        ModoEquipo modo;
        int alumnos, valor;
        QString preview;
        QList<int> sizes;
    };
    // In porCantidad the value is the number of teams: 26 students in 4 teams is 6 each with 2
    // left over, hence two teams of 7 and two of 6. In porParticipantes it is the wanted team
    // size: 31 / 8 gives 3 teams and 7 extra, and the extras are spread out, so the sizes become
    // 11, 10, 10 and not 8, 8, 15.
    const Case cases[] = {
        {ModoEquipo::porCantidad, 4, 2, QStringLiteral("2 equipos de 2"), {2, 2}},
        {ModoEquipo::porCantidad, 26, 4, QStringLiteral("2 de 7 y 2 de 6"), {7, 7, 6, 6}},
        {ModoEquipo::porCantidad, 7, 3, QStringLiteral("1 de 3 y 2 de 2"), {3, 2, 2}},
        {ModoEquipo::porCantidad, 30, 15, QStringLiteral("15 equipos de 2"), QList<int>(15, 2)},
        {ModoEquipo::porParticipantes, 4, 2, QStringLiteral("2 por equipo → 2 equipos ✓"), {2, 2}},
        {ModoEquipo::porParticipantes,
         7,
         2,
         QStringLiteral("2 por equipo → 3 equipos (+1 extra)"),
         {3, 2, 2}},
        {ModoEquipo::porParticipantes,
         31,
         8,
         QStringLiteral("8 por equipo → 3 equipos (+7 extra)"),
         {11, 10, 10}},
        {ModoEquipo::porParticipantes, 9, 4, QStringLiteral("4 por equipo → 2 equipos (+1 extra)"), {5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview.toStdString());
        EXPECT_EQ(previewLabel(c.modo, c.alumnos, c.valor), c.preview);
        const int equipos = teamCount(c.modo, c.alumnos, c.valor);
        EXPECT_EQ(teamSizes(c.alumnos, equipos), c.sizes);
        // Dealing gives the same sizes as the preview promises, each student once, in turn.
        QList<int> alumnos;
        // Each student's number equals their position in the list, which lets the checks below
        // work out the expected team from the number alone.
        for (int i = 0; i < c.alumnos; ++i)
            alumnos.append(i);
        const QList<QList<int>> teams = dealIntoTeams(alumnos, equipos);
        ASSERT_EQ(teams.size(), equipos);
        QList<int> dealt;
        for (int t = 0; t < teams.size(); ++t) {
            EXPECT_EQ(teams.at(t).size(), c.sizes.at(t));
            for (int alumno : teams.at(t)) {
                // Dealing in turn puts position i in team i % equipos, so with 3 teams student 4
                // lands in team 1. Handing out consecutive blocks would give the right sizes but
                // fail here.
                EXPECT_EQ(alumno % equipos, t);
                dealt.append(alumno);
            }
        }
        // Students were collected team by team, for example 0, 3, 6, 1, 4, 2, 5, so sorting is
        // needed before comparing with the original list. A lost or repeated student would still
        // show.
        std::sort(dealt.begin(), dealt.end());
        EXPECT_EQ(dealt, alumnos);
    }
}

TEST(Teams, DealingCopesWithFewItemsAndNoTeams) {
    // The number of teams is kept even when there are too few items, leaving the later teams
    // empty. Zero teams gives an empty list and drops the items, without a division by zero.
    EXPECT_EQ(dealIntoTeams(QList<int>({5}), 3), QList<QList<int>>({{5}, {}, {}}));
    EXPECT_EQ(dealIntoTeams(QList<int>({1, 2}), 0), QList<QList<int>>());
    EXPECT_EQ(dealIntoTeams(QList<int>(), 2), QList<QList<int>>({{}, {}}));
}

TEST(Teams, FisherYatesSwapsEachPositionWithTheDrawnOne) {
    // The source answers from a script and records the bounds it was asked for.
    std::deque<quint32> draws = {0, 2, 0, 1};
    QList<quint32> bounds;
    const RandomBelow scripted = [&](quint32 bound) {
        bounds.append(bound);
        const quint32 draw = draws.front();
        draws.pop_front();
        return draw;
    };
    QStringList items = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                         QStringLiteral("e")};
    fisherYatesShuffle(items, scripted);
    // Five items need four draws, each bound counting the positions still open. The last remaining
    // item has no choice left, so a bound of 1 is not requested.
    EXPECT_EQ(bounds, QList<quint32>({5, 4, 3, 2}));
    // i=4 ↔ 0: e b c d a; i=3 ↔ 2: e b d c a; i=2 ↔ 0: d b e c a; i=1 ↔ 1: unchanged.
    EXPECT_EQ(items.join(QString()), QStringLiteral("dbeca"));

    QList<int> single = {7};
    // A draw here would throw and fail the test, which proves that a single item is left alone
    // without touching the random source.
    fisherYatesShuffle(single, [](quint32) -> quint32 { throw std::logic_error("no draw needed"); });
    EXPECT_EQ(single, QList<int>({7}));
}

TEST(Teams, FisherYatesReachesEveryOrderEquallyOften) {
    // Every sequence of draws, enumerated once each, must give each permutation exactly once.
    QMap<QString, int> seen;
    // The loop limits mirror the bounds 4, 3 and 2 that the shuffle asks for in that order. They
    // give 4 * 3 * 2 = 24 sequences, as many as there are orders of four items.
    for (quint32 a = 0; a < 4; ++a)
        for (quint32 b = 0; b < 3; ++b)
            for (quint32 c = 0; c < 2; ++c) {
                std::deque<quint32> draws = {a, b, c};
                QStringList items = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4")};
                fisherYatesShuffle(items, [&](quint32) {
                    const quint32 d = draws.front();
                    draws.pop_front();
                    return d;
                });
                ++seen[items.join(QString())];
            }
    // With 24 runs, 24 different keys mean no order came up twice. A biased shuffle, such as one
    // drawing from all four positions every time, would break the one-to-one match.
    EXPECT_EQ(seen.size(), 24);
    for (int count : seen)
        EXPECT_EQ(count, 1);
}

TEST(Teams, NamesAreThirtyDistinctAndNumberedBeyond) {
    const QStringList& names = teamNames();
    ASSERT_EQ(names.size(), 30);
    EXPECT_EQ(names.first(), QStringLiteral("Equipo Águilas"));
    EXPECT_EQ(names.at(24), QStringLiteral("Equipo Búhos"));
    EXPECT_EQ(names.last(), QStringLiteral("Equipo Pelícanos"));
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 30);

    // Few teams take names from the front of the list. Past the thirtieth, the name is the
    // one-based position, so index 30 becomes "Equipo 31".
    EXPECT_EQ(namesForTeams(names, 2), QStringList({names.at(0), names.at(1)}));
    const QStringList many = namesForTeams(names, 32);
    EXPECT_EQ(many.at(29), names.last());
    EXPECT_EQ(many.at(30), QStringLiteral("Equipo 31"));
    EXPECT_EQ(many.at(31), QStringLiteral("Equipo 32"));
}

TEST(Teams, GridColumnsAndColours) {
    // Columns follow the team count up to 3, stay at 3 for 4 to 6 teams, and are 4 at 7 and at 15.
    const std::pair<int, int> columns[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {6, 3}, {7, 4}, {15, 4}};
    for (const auto& [equipos, cols] : columns)
        EXPECT_EQ(teamGridColumns(equipos), cols) << equipos;

    // Index 0 is the caller's own colour, followed by 11 fixed ones. The cycle length is therefore
    // 12: index 12 returns to the primary colour and 13 to the same colour as 1.
    const unsigned primary = 0x123456;
    EXPECT_EQ(teamColorRgb(0, primary), primary);
    EXPECT_EQ(teamColorRgb(1, primary), 0x2E6B47u);
    EXPECT_EQ(teamColorRgb(11, primary), 0xF39C12u);
    EXPECT_EQ(teamColorRgb(12, primary), primary);
    EXPECT_EQ(teamColorRgb(13, primary), 0x2E6B47u);
}

} // namespace
} // namespace tavoru
