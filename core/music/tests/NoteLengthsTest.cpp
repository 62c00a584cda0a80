#include "core/music/NoteLengths.h"
#include "core/music/MusicParams.h"

#include "testsupport/music/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace {
scripted::Range near(double r) {
    return {r, r + 0.001};
}
} // namespace

TEST(NoteLengths, PickNoteLengthsFollowsTheTable) {
    struct Case {
        double shortest, longest;
        bool sustained;
        double r1, r2;
        double first, second;
    };
    const Case cases[] = {
        {0.5, 2.0, false, 0.0, 0.99, 0.5, 2.0},
        {0.5, 2.0, false, 0.99, 0.5, 2.0, 2.0},
        {0.125, 2.0, false, 0.3, 0.5, 0.25, 1.0},
        {0.125, 1.0, true, 0.5, 0.7, 1.0, 1.0},
        // Sustained instruments never go below half a beat, even when the segment asks.
        {0.125, 0.25, true, 0.9, 0.9, 0.5, 0.5},
        {0.125, 0.125, false, 0.9, 0.9, 0.125, 0.125},
        // Lengths outside the table give the full span.
        {0.3, 2.0, false, 0.0, 0.0, 0.125, 2.0},
        {0.125, 3.0, true, 0.0, 0.0, 0.125, 2.0},
    };
    for (const Case& c : cases) {
        CMusicParams params;
        params.shortestNote = c.shortest;
        params.longestNote = c.longest;
        scripted::seedFor({near(c.r1), near(c.r2)});
        const auto [first, second] = pickNoteLengths(params, c.sustained);
        EXPECT_DOUBLE_EQ(first, c.first) << c.shortest << ".." << c.longest << " r " << c.r1;
        EXPECT_DOUBLE_EQ(second, c.second) << c.shortest << ".." << c.longest << " r " << c.r2;
    }
}

TEST(NoteLengths, ScriptedDrawsReachTheComposer) {
    scripted::seedFor({scripted::exactly(0.0), {0.5, 0.501}, {0.9, 0.91}});
    EXPECT_EQ(getRandom01(), 0.0);
    const double second = getRandom01();
    EXPECT_GE(second, 0.5);
    EXPECT_LE(second, 0.501);
    EXPECT_GE(getRandom01(), 0.9);
}
