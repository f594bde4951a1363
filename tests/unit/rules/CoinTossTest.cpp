#include "CoinToss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tavoru {
namespace {

TEST(CoinToss, SideFromTheRandomValuesLowestBit) {
    EXPECT_EQ(coinSideFromRandom(1), CoinSide::Cara);
    EXPECT_EQ(coinSideFromRandom(0xFFFFFFFFu), CoinSide::Cara);
    EXPECT_EQ(coinSideFromRandom(0), CoinSide::Cruz);
    EXPECT_EQ(coinSideFromRandom(0xFFFFFFFEu), CoinSide::Cruz);
}

TEST(CoinToss, TallyCountsEachSide) {
    CoinTally tally;
    tally.add(CoinSide::Cara);
    tally.add(CoinSide::Cruz);
    tally.add(CoinSide::Cruz);
    EXPECT_EQ(tally.cara, 1);
    EXPECT_EQ(tally.cruz, 2);
    EXPECT_EQ(tally.total(), 3);
}

TEST(CoinToss, PercentTexts) {
    const struct {
        int count, total;
        const char* text;
    } cases[] = {
        {0, 0, "0"},   {1, 3, "33%"}, {2, 3, "67%"},  {1, 8, "13%"}, // 12.5 rounds up
        {3, 8, "38%"}, {0, 5, "0%"},  {5, 5, "100%"}, {1, 2, "50%"}, {1, 200, "1%"}, {1, 201, "0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coinPercentText(c.count, c.total), QString::fromUtf8(c.text)) << c.count << "/" << c.total;
}

TEST(CoinToss, FlipPoseTurnsFourTimesAndOvershoots) {
    const CoinPose start = coinFlipPose(0.0);
    EXPECT_DOUBLE_EQ(start.angle, 0.0);
    EXPECT_DOUBLE_EQ(start.scaleY, 1.0);
    EXPECT_FALSE(start.backFacing);
    EXPECT_DOUBLE_EQ(start.shade, 0.0);

    const CoinPose end = coinFlipPose(1.0);
    EXPECT_NEAR(end.angle, 8.0 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(end.scaleY, 1.0, 1e-9);
    EXPECT_NEAR(end.perspectiveY, 0.0, 1e-9);
    EXPECT_FALSE(end.backFacing);

    // Ease-out-back: the turn goes past four turns before it settles back.
    double maxAngle = 0;
    for (int step = 0; step <= 100; ++step)
        maxAngle = std::max(maxAngle, coinFlipPose(step / 100.0).angle);
    EXPECT_GT(maxAngle, 8.0 * std::numbers::pi + 0.1);

    // Progress outside 0…1 is held at the ends.
    EXPECT_DOUBLE_EQ(coinFlipPose(-0.5).angle, 0.0);
    EXPECT_NEAR(coinFlipPose(1.5).angle, end.angle, 1e-9);

    // Every pose is consistent with its angle.
    for (int step = 0; step <= 50; ++step) {
        const CoinPose pose = coinFlipPose(step / 50.0);
        EXPECT_NEAR(pose.scaleY, std::abs(std::cos(pose.angle)), 1e-12);
        EXPECT_EQ(pose.backFacing, std::cos(pose.angle) < 0);
        const double tilt = pose.backFacing ? -std::sin(pose.angle) : std::sin(pose.angle);
        EXPECT_NEAR(pose.tilt, tilt, 1e-12);
        EXPECT_NEAR(pose.perspectiveY, 0.001 * tilt, 1e-12);
        EXPECT_NEAR(pose.shade, 1.0 - pose.scaleY, 1e-12);
    }
}

TEST(CoinToss, FlipPoseSeesTheBackHalfwayThroughATurn) {
    // Find a moment where the coin is at half a turn: the reverse faces the viewer, full size.
    bool sawBack = false, sawEdge = false;
    for (int step = 0; step <= 1000; ++step) {
        const CoinPose pose = coinFlipPose(step / 1000.0);
        sawBack = sawBack || (pose.backFacing && pose.scaleY > 0.99);
        sawEdge = sawEdge || pose.scaleY < 0.01;
    }
    EXPECT_TRUE(sawBack);
    EXPECT_TRUE(sawEdge);
}

TEST(CoinToss, BounceGrowsTo115AndStays) {
    EXPECT_DOUBLE_EQ(coinBounceScale(0.0), 1.0);
    EXPECT_DOUBLE_EQ(coinBounceScale(1.0), 1.15);
    EXPECT_DOUBLE_EQ(coinBounceScale(2.0), 1.15);
    // Elastic: it overshoots 1.15 on the way.
    double peak = 0;
    for (int step = 0; step <= 100; ++step)
        peak = std::max(peak, coinBounceScale(step / 100.0));
    EXPECT_GT(peak, 1.16);
}

} // namespace
} // namespace tavoru
