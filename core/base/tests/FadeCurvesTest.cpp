#include "core/base/FadeCurves.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FadeCurves, EndPointsMidpointsAndNames) {
    struct Case {
        int index;
        const char* name;
        double atHalf;
    };
    const Case cases[] = {
        {Linear, "Linear", 0.5},
        {LogHigh, "Log (high)", std::sqrt(0.5)},
        {SineHigh, "Sine (high)", std::sqrt(0.5)},
        {ArcHigh, "Arc (high)", std::sqrt(0.75)},
        {SCurve, "S-curve", 0.5},
        {ExpLow, "Exp (low)", 0.25},
        {SineLow, "Sine (low)", 1.0 - std::sqrt(0.5)},
        {ArcLow, "Arc (low)", 1.0 - std::sqrt(0.75)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FadeFunction f = getFadeCurve(c.index);
        EXPECT_STREQ(getFadeCurveName(c.index), c.name);
        EXPECT_NEAR(f(0.5), c.atHalf, 1e-12);
        if (c.index == SCurve) {
            EXPECT_NEAR(f(0.0), 0.0067, 1e-4);
            EXPECT_NEAR(f(1.0), 0.9933, 1e-4);
        } else {
            EXPECT_DOUBLE_EQ(f(0.0), 0.0);
            EXPECT_DOUBLE_EQ(f(1.0), 1.0);
        }
        for (int i = 0; i < 100; ++i)
            ASSERT_LE(f(i / 100.0), f((i + 1) / 100.0) + 1e-12) << "not rising at " << i;
        // Positions that drift just outside the unit range stay finite.
        EXPECT_DOUBLE_EQ(f(1.0 + 1e-9), f(1.0));
        EXPECT_DOUBLE_EQ(f(-1e-9), f(0.0));
    }
}

TEST(FadeCurves, IndexOutOfRangeActsAsLinear) {
    for (int index : {-1, 8, 255, -2147483647})
        EXPECT_EQ(getFadeCurve(index), getFadeCurve(Linear)) << index;
    EXPECT_STREQ(getFadeCurveName(99), "Linear");
}
