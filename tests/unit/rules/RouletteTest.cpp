#include "Roulette.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tavoru {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2.0 * kPi;

Alumno alumno(const QString& id, const QString& paterno, const QString& nombres) {
    return Alumno(id, QStringLiteral("g"), std::nullopt, paterno, std::nullopt, nombres, QStringLiteral("M"),
                  std::nullopt, std::nullopt, std::nullopt);
}

QStringList ids(const QList<Alumno>& alumnos) {
    QStringList result;
    for (const Alumno& a : alumnos)
        result.append(a.id());
    return result;
}

QStringList ids(const QList<ExcludedAlumno>& excluded) {
    QStringList result;
    for (const ExcludedAlumno& e : excluded)
        result.append(e.alumno.id() + QLatin1Char(':') + rouletteExclusionLabel(e.reason));
    return result;
}

TEST(Roulette, WinnerIsTheSegmentUnderThePointer) {
    struct Case {
        double angle;
        int count;
        int winner;
    };
    const Case cases[] = {
        {0.0, 2, 0},
        {std::nextafter(kTurn, 0.0), 2, 0},
        {kPi, 2, 1},
        {kPi - 1e-6, 2, 1},
        {kPi + 1e-6, 2, 0},
        {0.0, 1, 0},
        {3.0, 1, 0},
        // Exact boundaries: the pointer picks the segment starting there.
        {kTurn / 3.0, 3, 2},
        {2.0 * kTurn / 3.0, 3, 1},
        {kPi / 2.0, 4, 3},
        {3.0 * kPi / 2.0, 4, 1},
        {kTurn / 45.0, 45, 44},
        {44.0 * kTurn / 45.0, 45, 1},
        // Inside a segment: turning clockwise brings the segments before it under the pointer.
        {0.1, 4, 3},
        {kPi - 0.1, 4, 2},
        {kTurn - 0.1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " / " << c.count);
        EXPECT_EQ(rouletteWinnerIndex(c.angle, c.count), c.winner);
    }
}

TEST(Roulette, EveryBoundaryOfLargeWheelsPicksTheSegmentStartingThere) {
    for (int count : {2, 3, 7, 12, 29, 45}) {
        for (int k = 0; k < count; ++k) {
            SCOPED_TRACE(testing::Message() << count << " k=" << k);
            const double angle = rouletteRestingAngle(0.0, k * rouletteSegmentWidth(count));
            EXPECT_EQ(rouletteWinnerIndex(angle, count), (count - k) % count);
        }
    }
}

TEST(Roulette, SegmentsStartAtTwelveOClockAndShareTheTurn) {
    EXPECT_DOUBLE_EQ(rouletteSegmentStart(0, 5), -kPi / 2.0);
    EXPECT_DOUBLE_EQ(rouletteSegmentStart(2, 4), kPi / 2.0);
    EXPECT_DOUBLE_EQ(rouletteSegmentWidth(45) * 45, kTurn);
}

TEST(Roulette, SpinTurnsFiveToTenTurnsPlusAFraction) {
    EXPECT_DOUBLE_EQ(rouletteSpinTarget(0, 0.0), 5 * kTurn);
    EXPECT_DOUBLE_EQ(rouletteSpinTarget(5, 0.0), 10 * kTurn);
    EXPECT_DOUBLE_EQ(rouletteSpinTarget(2, 0.25), 7.25 * kTurn);
}

TEST(Roulette, RestingAngleStaysInOneTurn) {
    struct Case {
        double current, turned, resting;
    };
    const Case cases[] = {
        {0.0, 5 * kTurn, 0.0},
        {0.0, 7.5 * kTurn, kPi},
        {1.5 * kPi, 6.75 * kTurn, kPi},
        {0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " + " << c.turned);
        const double resting = rouletteRestingAngle(c.current, c.turned);
        EXPECT_NEAR(resting, c.resting, 1e-9);
        EXPECT_GE(resting, 0.0);
        EXPECT_LT(resting, kTurn);
    }
}

TEST(Roulette, LabelsKeepSixteenCharactersOfNamesOverEighteen) {
    struct Case {
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {"", ""},
        {"Ana", "Ana"},
        {"Pérez López Ana M", "Pérez López Ana M"},       // 17
        {"Pérez López Ana Ma", "Pérez López Ana Ma"},     // 18
        {"Pérez López Ana Mar", "Pérez López Ana …"},     // 19
        {"Núñez Ibáñez María José", "Núñez Ibáñez Mar…"}, // accents count once
        {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀…"},     // 19 outside the BMP
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rouletteLabel(QString::fromUtf8(c.name)), QString::fromUtf8(c.label));
    }
}

class RouletteStateTest : public ::testing::Test {
protected:
    const QList<Alumno> grupo{alumno("a", "Ávila", "Ana"), alumno("b", "Bravo", "Beto"),
                              alumno("c", "Ávila", "Ana"), alumno("d", "Cruz", "Dora")};
    RouletteState state;

    void SetUp() override { state.reset(grupo); }
};

TEST_F(RouletteStateTest, FinishedSpinNamesTheWinnerAndKeepsTheRestingAngle) {
    // A quarter turn past whole turns puts segment 3 under the pointer.
    EXPECT_EQ(state.finishSpin(rouletteSpinTarget(1, 0.25)), 3);
    EXPECT_EQ(state.winnerName(), QStringLiteral("Cruz Dora"));
    EXPECT_NEAR(state.angle(), kPi / 2.0, 1e-9);
    // The next spin starts from there: another half turn brings segment 1.
    EXPECT_EQ(state.finishSpin(rouletteSpinTarget(0, 0.5)), 1);
    EXPECT_NEAR(state.angle(), 3.0 * kPi / 2.0, 1e-9);
}

TEST_F(RouletteStateTest, RemovingTheWinnerTakesTheFirstOfThatNameAndRewinds) {
    state.finishSpin(rouletteSpinTarget(0, 0.5)); // segment 2, the second "Ávila Ana"
    ASSERT_EQ(state.winnerName(), QStringLiteral("Ávila Ana"));
    state.removeWinner();
    EXPECT_EQ(ids(state.participants()), QStringList({"b", "c", "d"}));
    EXPECT_EQ(ids(state.excluded()), QStringList({"a:Quitado"}));
    EXPECT_FALSE(state.winnerName());
    EXPECT_EQ(state.angle(), 0.0);

    // Without a winner nothing moves, the wheel still rewinds.
    state.finishSpin(0.3);
    state.beginSpin();
    state.removeWinner();
    EXPECT_EQ(state.participants().size(), 3);
    EXPECT_EQ(state.angle(), 0.0);
}

TEST_F(RouletteStateTest, RemovingOneParticipantForgetsOnlyItsOwnWin) {
    state.finishSpin(rouletteSpinTarget(0, 0.25)); // "Cruz Dora"
    state.removeAt(1);
    EXPECT_EQ(state.winnerName(), QStringLiteral("Cruz Dora"));
    EXPECT_EQ(state.angle(), 0.0);
    state.removeAt(2);
    EXPECT_FALSE(state.winnerName());
    EXPECT_EQ(ids(state.participants()), QStringList({"a", "c"}));
    EXPECT_EQ(ids(state.excluded()), QStringList({"b:Quitado", "d:Quitado"}));
}

TEST_F(RouletteStateTest, RestoreAppendsAndResetPutsTheGroupOrderBack) {
    state.removeAt(0);
    state.removeAt(0);
    state.finishSpin(1.0);
    state.restoreAt(0); // "a", taken out first
    EXPECT_EQ(ids(state.participants()), QStringList({"c", "d", "a"}));
    EXPECT_EQ(ids(state.excluded()), QStringList({"b:Quitado"}));
    EXPECT_FALSE(state.winnerName());
    EXPECT_EQ(state.angle(), 0.0);

    state.finishSpin(1.0);
    state.reset(grupo);
    EXPECT_EQ(ids(state.participants()), QStringList({"a", "b", "c", "d"}));
    EXPECT_TRUE(state.excluded().isEmpty());
    EXPECT_FALSE(state.winnerName());
    EXPECT_EQ(state.angle(), 0.0);
}

TEST_F(RouletteStateTest, CalledStudentsLeaveAtTheNextSpinUntilTheRoundEnds) {
    state.setRemoveCalled(true);
    state.finishSpin(rouletteSpinTarget(0, 0.25)); // "Cruz Dora"
    // The winner stays on the wheel, under the pointer, until the next spin starts.
    EXPECT_EQ(state.participants().size(), 4);
    state.beginSpin();
    EXPECT_EQ(ids(state.participants()), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ids(state.excluded()), QStringList({"d:Ya salió"}));
    EXPECT_FALSE(state.winnerName());
    EXPECT_FALSE(state.roundFinished());

    state.finishSpin(rouletteSpinTarget(0, 0.0)); // segment 0, "Ávila Ana" (a)
    state.beginSpin();
    state.finishSpin(rouletteSpinTarget(0, 0.0)); // "Bravo Beto"
    state.beginSpin();
    EXPECT_EQ(ids(state.participants()), QStringList({"c"}));
    EXPECT_FALSE(state.canSpin());
    EXPECT_TRUE(state.roundFinished());

    // Turning the switch off keeps those called off the wheel; a reset starts a new round.
    state.setRemoveCalled(false);
    EXPECT_EQ(state.participants().size(), 1);
    state.reset(grupo);
    EXPECT_EQ(state.participants().size(), 4);
    EXPECT_FALSE(state.roundFinished());
}

TEST_F(RouletteStateTest, OnlyPresentLeavesTodaysAbsencesOffAndPutsThemBack) {
    const QDate today(2026, 12, 14);
    const QList<Asistencia> marks{
        Asistencia(QStringLiteral("m1"), QStringLiteral("g"), QStringLiteral("b"), today,
                   EstadoAsistencia::falta),
        Asistencia(QStringLiteral("m2"), QStringLiteral("g"), QStringLiteral("c"), today,
                   EstadoAsistencia::retardo),
        Asistencia(QStringLiteral("m3"), QStringLiteral("g"), QStringLiteral("d"), today.addDays(-1),
                   EstadoAsistencia::falta),
        // A mark corrected later the same day: the later one counts.
        Asistencia(QStringLiteral("m4"), QStringLiteral("g"), QStringLiteral("a"), today,
                   EstadoAsistencia::falta),
        Asistencia(QStringLiteral("m5"), QStringLiteral("g"), QStringLiteral("a"), today,
                   EstadoAsistencia::presente),
    };
    const QSet<QString> absent = absentOn(marks, today);
    EXPECT_EQ(absent, QSet<QString>({QStringLiteral("b")}));

    state.removeAt(0); // "a", by hand
    state.setOnlyPresent(true, absent);
    EXPECT_EQ(ids(state.participants()), QStringList({"c", "d"}));
    EXPECT_EQ(ids(state.excluded()), QStringList({"a:Quitado", "b:Falta hoy"}));
    // A reset keeps the absent student off while the switch is on.
    state.reset(grupo);
    EXPECT_EQ(ids(state.excluded()), QStringList({"b:Falta hoy"}));
    // Off: only those the switch took out come back.
    state.removeAt(0);
    state.setOnlyPresent(false, absent);
    EXPECT_EQ(ids(state.participants()), QStringList({"c", "d", "b"}));
    EXPECT_EQ(ids(state.excluded()), QStringList({"a:Quitado"}));
}

TEST(RouletteStateSize, SpinningNeedsTwoParticipants) {
    RouletteState state;
    EXPECT_FALSE(state.canSpin());
    state.reset({alumno("a", "A", "A")});
    EXPECT_FALSE(state.canSpin());
    state.reset({alumno("a", "A", "A"), alumno("b", "B", "B")});
    EXPECT_TRUE(state.canSpin());
}

} // namespace
} // namespace tavoru
