#include "Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tavoru::roundToOneDecimal;

TEST(Rounding, DecidesOnTheExactBinaryValue) {
    struct Case {
        double input;
        double expected;
    };
    const Case cases[] = {
        {0.35, 0.3},   // stored as 0.34999…
        {8.25, 8.3},   // exact tie: away from zero
        {0.05, 0.1},   // stored as 0.05000000000000000277
        {-0.25, -0.3}, // ties away from zero on the negative side too
        {0.25, 0.3},   {0.15, 0.1}, {2.675, 2.7},     {9.95, 9.9},   {9.96, 10.0},
        {10.0, 10.0},  {0.0, 0.0},  {7.0 / 3.0, 2.3}, {-8.75, -8.8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundToOneDecimal(c.input), c.expected) << c.input;
    EXPECT_TRUE(std::isnan(roundToOneDecimal(std::numeric_limits<double>::quiet_NaN())));
}
