/*
 * Checks how the two limits of a random walk are clamped to its range and kept in order, and how
 * the dialog title is put together.
 */
#include "dialogs/AutoGraphLimits.h"

#include "core/model/AutoGraph.h"

#include <gtest/gtest.h>

TEST(AutoGraphLimitsTest, OkClampsToTheWalksRangeBeforeCouplingTheLimits) {
    struct Case {
        const char* name;
        double min, max, lowerRow, upperRow;
        double lower, upper;
    };
    const Case cases[] = {
        // Frequency 0.1-100 Hz gives rows 0-100: both at 0 must not store 0.1 above 0.
        {"both rows at the cut minimum", 0.1, 100, 0, 0, 0.1, 0.1},
        {"rows inside the range", 0.1, 100, 4, 12, 4, 12},
        {"rows below and above", 0.5, 7.5, 0, 8, 0.5, 7.5},
        // A negative range cut towards zero gives rows above its maximum.
        {"both rows above a negative maximum", -7.5, -0.5, 0, 0, -0.5, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAutoGraph walk;
        walk.min = c.min;
        walk.max = c.max;
        // Each row value is clamped to the walk's range: on 0.5..7.5 the rows 0 and 8 are stored
        // as 0.5 and 7.5, while 4 and 12 on 0.1..100 pass unchanged.
        storeAutoGraphLimits(walk, c.lowerRow, c.upperRow);
        EXPECT_DOUBLE_EQ(walk.lower, c.lower);
        EXPECT_DOUBLE_EQ(walk.upper, c.upper);
        EXPECT_LE(walk.lower, walk.upper);
    }
}

TEST(AutoGraphLimitsTest, TheUnmovedLimitFollowsTheMovedOne) {
    double lower = 30, upper = 20;
    // The flag says that the lower limit moved, so the upper one is raised to 30. With false the
    // lower limit drops to 20 instead.
    coupleAutoGraphLimits(lower, upper, true);
    EXPECT_EQ(upper, 30);
    lower = 30, upper = 20;
    coupleAutoGraphLimits(lower, upper, false);
    EXPECT_EQ(lower, 20);
    // Limits already in order are left alone.
    lower = 10, upper = 20;
    coupleAutoGraphLimits(lower, upper, true);
    EXPECT_EQ(lower, 10);
    EXPECT_EQ(upper, 20);
}

TEST(AutoGraphLimitsTest, TheTitleNamesTheUnitOnlyWhenThereIsOne) {
    EXPECT_EQ(makeAutoGraphTitle("Frequency", "Hz"),
              "Auto-Graph settings for property: Frequency (Hz)");
    EXPECT_EQ(makeAutoGraphTitle("Strength", ""), "Auto-Graph settings for property: Strength");
}
