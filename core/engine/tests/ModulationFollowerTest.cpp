/*
 * Drives a modulation follower by hand and checks where its periods begin, whose rate it uses and
 * that skipping equals stepping. For each frame a test reads the current cycle, looks at it and
 * then advances. The rate comes as a callable, which lets the tests count its readings or make it
 * depend on the follower's position. When a session stepper is followed, the test steps it
 * alongside.
 */
#include "core/engine/ModulationFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/engine/SessionStepper.h"
#include "core/model/Graph.h"

namespace {

// A rate that moves with the frame, so that every period has its own length.
double risingRate(FrameCount frame) {
    // 2 Hz at frame 0 and 3 Hz at frame 10000: at 44100 frames per second a period shrinks from
    // 22050 to 14700 frames between them.
    return 2.0 + static_cast<double>(frame) * 1e-4;
}

} // namespace

TEST(ModulationFollower, OwnPeriodsKeepTheirFractions) {
    // 13 Hz at 44100 frames per second: 3392.307... frames a period.
    const double period = 44100.0 / 13.0;
    CModulationFollower follower;
    // There is no session stepper here, so the rate must come from the callable even though the
    // call below passes false.
    follower.start(nullptr, 1000, 44100, 1000, 100000);
    std::vector<double> starts;
    // 13568 frames, from 1000 to 14567. The fourth period begins near 11176.9 and a fifth would
    // begin near 14569.2, so exactly four starts are seen.
    for (int i = 0; i < 4 * 3392; ++i) {
        const CModulationCycle& cycle = follower.currentCycle(false, [] { return 13.0; });
        // The exact comparison works because the start of a period keeps its value while the
        // period lasts; a different value means a new one.
        if (starts.empty() || starts.back() != cycle.periodStart)
            starts.push_back(cycle.periodStart);
        const double phase = follower.phaseIn(cycle);
        ASSERT_GE(phase, 0.0) << "frame " << follower.getPosition();
        ASSERT_LT(phase, 1.0) << "frame " << follower.getPosition();
        follower.advance();
    }
    ASSERT_EQ(starts.size(), 4u);
    // The second period begins at 4392.307..., not at 4392. Rounding each start to a whole frame
    // would lose about 0.3 frames a period, far beyond the tolerance.
    for (std::size_t k = 0; k < starts.size(); ++k)
        EXPECT_NEAR(starts[k], 1000.0 + k * period, 1e-6) << "period " << k;
    EXPECT_NE(starts[1], std::floor(starts[1]));
}

TEST(ModulationFollower, FollowingTheSessionReadsNoOwnRate) {
    CGraph curve;
    curve.setConstant((3.0 - 0.1) / 99.9);
    CBrainwavesGlobal stepper;
    stepper.setGraph(&curve);
    stepper.start(500, 44100, 44100 * 100);
    CModulationFollower follower;
    follower.start(&stepper, 500, 44100, 500, 44100 * 10);
    int ownReadings = 0;
    auto ownRate = [&ownReadings] {
        ++ownReadings;
        return 9.0;
    };
    for (int i = 0; i < 20000; ++i) {
        const CModulationCycle& cycle = follower.currentCycle(false, ownRate);
        // Compares addresses: the follower hands out the stepper's own cycle, not a copy that
        // could fall behind it.
        EXPECT_EQ(&cycle, &stepper.getCycle());
        follower.advance();
        stepper.step();
    }
    // The stepper is not moved along here; the skip has to change the follower's position alone
    // and still leave the own rate unread.
    follower.skip(30000, false, ownRate);
    EXPECT_EQ(ownReadings, 0);
    EXPECT_EQ(follower.getPosition(), 500u + 50000u);
    // With its own rate the session stepper is left alone.
    EXPECT_NEAR(follower.currentCycle(true, ownRate).cyclesPerSecond, 9.0, 1e-12);
    // Switching to the own rate reads it a single time, for the cycle that opens at this frame.
    EXPECT_EQ(ownReadings, 1);
}

TEST(ModulationFollower, SkippingLandsInTheStateOfSteppingFrameByFrame) {
    struct Case {
        const char* name;
        double (*rate)(FrameCount);
        std::vector<unsigned> skips;
    };
    // With periods of 3392.307... frames the first skips add up to 1, 3392, 6784 and 10177. The
    // second and third sums end just short of a boundary, and the fourth just past the one at
    // 10176.92.
    const Case cases[] = {
        {"steady 13 Hz, across and onto boundaries",
         [](FrameCount) { return 13.0; },
         {1, 3391, 3392, 3393, 40000}},
        {"rising rate, long skips", risingRate, {200000, 1, 77777, 4410}},
        {"zero-length skips change nothing", risingRate, {0, 12345, 0, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CModulationFollower stepped;
        CModulationFollower skipped;
        stepped.start(nullptr, 700, 44100, 700, 900000);
        skipped.start(nullptr, 700, 44100, 700, 900000);
        // The position is read when the rate is asked for, not when the callable is made. A skip
        // over several periods must therefore stand at each boundary as it asks, or a rising rate
        // would give other lengths.
        auto rateOf = [&test](const CModulationFollower& follower) {
            return [&test, &follower] { return test.rate(follower.getPosition()); };
        };
        for (unsigned skip : test.skips) {
            for (unsigned i = 0; i < skip; ++i) {
                stepped.currentCycle(true, rateOf(stepped));
                stepped.advance();
            }
            skipped.skip(skip, true, rateOf(skipped));
            ASSERT_EQ(skipped.getPosition(), stepped.getPosition());
            const CModulationCycle& a = stepped.currentCycle(true, rateOf(stepped));
            const CModulationCycle& b = skipped.currentCycle(true, rateOf(skipped));
            // Exact equality on doubles: a skip has to add up its periods just as stepping does,
            // since a shortcut formula could round differently.
            EXPECT_EQ(a.periodStart, b.periodStart) << "after skip " << skip;
            EXPECT_EQ(a.nextBoundary, b.nextBoundary) << "after skip " << skip;
            EXPECT_EQ(a.periodFrames, b.periodFrames) << "after skip " << skip;
        }
    }
}
