/*
 * Runs the brainwave and bilateral modulation alone, without a mixer, and checks the gains they
 * give at chosen frames. Each run is started from a block of settings and then called once a frame
 * with a left and a right value that it changes in place. No session stepper is passed, so every
 * block turns on its own rate. At 1000 frames per second the periods come out as whole numbers of
 * frames.
 */
#include "core/engine/BrainwaveRun.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/engine/BilateralRun.h"

TEST(BrainwaveRun, IsochronicPulseOfHalfDuty) {
    CBrainwavesLocal block;
    block.enabled = true;
    block.kind = TypeBrainwave::IsochronicBeat;
    block.ownFrequency = true;
    block.strength.setValue(100);
    block.frequency.setValue(10); // 100 frames per period at 1000 frames per second
    CBrainwaveRun run;
    run.start(block, nullptr, 0, 1000, 0, 1000);
    std::vector<double> gains;
    for (int i = 0; i < 200; ++i) {
        // Both sides go in as 1 on every frame, so what comes out is the gain itself.
        double l = 1, r = 1;
        run.process(l, r);
        EXPECT_EQ(l, r);
        gains.push_back(l);
    }
    // The pulse fills half of the 100-frame period: it rises over frames 0 to 10, holds at 1 until
    // 40, falls to 0 by 50 and stays silent until 100.
    EXPECT_NEAR(gains[0], 0.0, 1e-12);
    EXPECT_NEAR(gains[5], 0.5, 1e-9); // half way up the 10-frame rise
    EXPECT_NEAR(gains[10], 1.0, 1e-12);
    EXPECT_NEAR(gains[39], 1.0, 1e-12);
    EXPECT_NEAR(gains[45], 0.5, 1e-9);
    for (int i = 50; i < 100; ++i)
        EXPECT_EQ(gains[i], 0.0) << i;
    // Frame 110 is frame 10 of the second period, so the pulse must be back at its top.
    EXPECT_NEAR(gains[110], 1.0, 1e-12);
}

TEST(BrainwaveRun, BinauralOnAToneChangesNothing) {
    for (bool tone : {true, false}) {
        CBrainwavesLocal block;
        block.toneBinaural = tone;
        block.enabled = true;
        block.ownFrequency = true;
        block.frequency.setValue(10);
        block.strength.setValue(100);
        CBrainwaveRun run;
        run.start(block, nullptr, 0, 1000, 0, 1000);
        bool changed = false;
        double l = 0, r = 0;
        for (int i = 0; i < 100; ++i) {
            l = 1, r = 1;
            run.process(l, r);
            // Gathered over the whole period, so one altered frame is enough to fail the tone
            // case.
            changed = changed || l != 1.0 || r != 1.0;
            if (i == 25) { // quarter period: sine at its top, the right side is silent
                EXPECT_NEAR(r, tone ? 1.0 : 0.0, 1e-9);
            }
        }
        EXPECT_EQ(changed, !tone);
    }
}

TEST(BilateralRun, StrengthZeroAndCubic) {
    struct Case {
        bool cubic;
        double expect;
    };
    // At strength 0 nothing may move: both sides stay at 1, or at 0.25 with the cubic setting, on
    // every frame.
    for (Case c : {Case{false, 1.0}, Case{true, 0.25}}) {
        CBilateralLocal block;
        block.enabled = true;
        block.strength.setValue(0);
        block.cubic = c.cubic;
        block.ownRate = true;
        CBilateralRun run;
        run.start(block, nullptr, 0, 1000, 0, 5000);
        for (int i = 0; i < 3000; ++i) {
            double l = 1, r = 1;
            run.process(l, r);
            ASSERT_NEAR(l, c.expect, 1e-12);
            ASSERT_NEAR(r, c.expect, 1e-12);
        }
    }
}

TEST(BilateralRun, FullStrengthMovesSideToSide) {
    CBilateralLocal block;
    block.enabled = true;
    block.ownRate = true;
    // This rate counts periods per minute, unlike the brainwave frequency above, which counts them
    // per second.
    block.rate.setValue(60); // one period per second = 1000 frames
    CBilateralRun run;
    run.start(block, nullptr, 0, 1000, 0, 5000);
    std::vector<std::pair<double, double>> gains;
    for (int i = 0; i < 1000; ++i) {
        double l = 1, r = 1;
        run.process(l, r);
        gains.emplace_back(l, r);
    }
    // Frame 250 is a quarter of the period and 750 three quarters, where the sides have changed
    // places.
    EXPECT_NEAR(gains[250].first, 1.0, 1e-9);  // e = 1: left full
    EXPECT_NEAR(gains[250].second, 0.0, 1e-9); // f = 0: right silent
    EXPECT_NEAR(gains[750].first, 0.0, 1e-9);
    EXPECT_NEAR(gains[750].second, 1.0, 1e-9);
}
