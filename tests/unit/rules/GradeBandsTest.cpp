#include "GradeBands.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(GradeBands, BandsFollowTheUnroundedValue) {
    struct Case {
        std::optional<double> value;
        GradeBand band;
    };
    const Case cases[] = {
        {10.0, GradeBand::High},
        {8.0, GradeBand::High},
        {7.99, GradeBand::Medium},
        {6.0, GradeBand::Medium},
        {5.99, GradeBand::Low},
        {0.0, GradeBand::Low},
        {std::nullopt, GradeBand::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? *c.value : -1.0);
        EXPECT_EQ(gradeBand(c.value), c.band);
    }
}

TEST(GradeBands, OneDecimalRoundsHalfAwayFromZeroOnTheExactValue) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {9.0, "9.0"},  {7.5, "7.5"},       {8.25, "8.3"},  {0.35, "0.3"},
        {8.96, "9.0"}, {66.66666, "66.7"}, {-0.04, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(unDecimal(c.value), QString::fromUtf8(c.text));
        EXPECT_EQ(unDecimal(std::optional<double>(c.value), QStringLiteral("—")), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(unDecimal(std::nullopt, QStringLiteral("—")), QStringLiteral("—"));
}

} // namespace
} // namespace tavoru
