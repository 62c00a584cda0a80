/*
 * Checks the steppers that turn a level curve into modulation cycles, CBrainwavesGlobal in cycles
 * per second and CBilateralGlobal in cycles per minute. A stepper is given a curve, then started
 * with a first frame, a sample rate and a session length, and then moved by step, stepFrames or
 * setPosition while getCycle tells the cycle in force. The tests hold these three ways of moving
 * to the same cycles, down to the last bit. The stepper gets the curve by pointer, so each test
 * declares the curve or its document first and it outlives the stepper.
 */
#include "core/engine/SessionStepper.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/model/Graph.h"
#include "core/model/OrvenDoc.h"

TEST(SessionStepper, DefaultSessionGivesFourHertzAndSixtyPerMinute) {
    CGraph brainCurve;
    // Level to rate is linear: 0.039039 * 99.9 + 0.1 gives 4 Hz. For the bilateral curve 0.0492077
    // * 1199 + 1 gives 60 per minute, which is 1 per second in the cycle.
    brainCurve.setConstant(0.039039039039039033);
    CGraph bilateralCurve;
    bilateralCurve.setConstant(0.04920767306088407);
    CBrainwavesGlobal brain;
    brain.setGraph(&brainCurve);
    CBilateralGlobal bilateral;
    bilateral.setGraph(&bilateralCurve);
    brain.start(0, 44100, 44100 * 1200);
    bilateral.start(0, 44100, 44100 * 1200);
    EXPECT_NEAR(brain.getCycle().cyclesPerSecond, 4.0, 1e-9);
    EXPECT_NEAR(bilateral.getCycle().cyclesPerSecond * 60, 60.0, 1e-9);
    EXPECT_NEAR(brain.getCycle().periodFrames, 11025, 1e-6);
}

TEST(SessionStepper, BoundariesFallOnWholeFrames) {
    CGraph curve;
    curve.setConstant((3.0 - 0.1) / 99.9); // 3 Hz: 14700 frames at 44100
    CBrainwavesGlobal brain;
    brain.setGraph(&curve);
    brain.start(1000, 44100, 44100 * 100);
    std::vector<double> starts;
    // Long enough to pass three boundaries, with ten frames to spare. A start is stored only when
    // it differs from the last one, so the list holds one entry per cycle.
    for (int i = 0; i < 3 * 14700 + 10; ++i) {
        const CModulationCycle& cycle = brain.step();
        if (starts.empty() || starts.back() != cycle.periodStart)
            starts.push_back(cycle.periodStart);
    }
    ASSERT_GE(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 1000, 1e-9);
    // 44100 / 3 is 14700 exactly; a rate whose period has a fraction is checked below.
    EXPECT_NEAR(starts[1], 1000 + 14700, 1e-6);

    // 7 Hz at 44000: 6285.71 frames. The first boundary keeps its fraction, the later ones
    // advance by whole frames.
    curve.setConstant((7.0 - 0.1) / 99.9);
    brain.start(0, 44000, 44000 * 100);
    double boundary = brain.getCycle().nextBoundary;
    EXPECT_NEAR(boundary, 44000.0 / 7.0, 1e-6);
    unsigned steps = 0;
    // The cap of 10000 ends the loop if the cycle never changes; the count below then fails
    // instead of the test hanging.
    while (brain.getCycle().periodStart == 0.0 && steps < 10000) {
        brain.step();
        ++steps;
    }
    EXPECT_EQ(steps, 6287u); // the step at frame 6286 is the first past the boundary
    EXPECT_EQ(brain.getCycle().periodStart, boundary);
    // The period of 6285.71 loses its fraction here, so the second boundary is 6285.71 + 6285 =
    // 12570.71.
    EXPECT_EQ(brain.getCycle().nextBoundary, boundary + 6285.0);
}

TEST(SessionStepper, SkippingFramesLandsInTheStateOfSteppingThem) {
    struct Case {
        const char* name;
        double from; // curve levels at the session's start and end
        double to;
        std::vector<unsigned> skips;
    };
    const Case cases[] = {
        {"steady 7 Hz, skips across and onto boundaries", 0.069, 0.069, {1, 6285, 6286, 3, 50000}},
        {"rising rate, long skips", 0.01, 0.9, {200000, 1, 777777, 4410}},
        {"zero-length skips change nothing", 0.3, 0.1, {0, 12345, 0, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CGraph curve;
        curve.setConstant(test.from);
        // Moving the last point to the second level makes the curve run from one level to the
        // other; equal levels keep it constant.
        curve.movePoint(curve.getPointCount() - 1, 1.0, test.to);
        CBilateralGlobal stepped;
        CBilateralGlobal skipped;
        CBrainwavesGlobal brainStepped;
        CBrainwavesGlobal brainSkipped;
        for (CSessionStepper* stepper :
             {static_cast<CSessionStepper*>(&stepped), static_cast<CSessionStepper*>(&skipped),
              static_cast<CSessionStepper*>(&brainStepped),
              static_cast<CSessionStepper*>(&brainSkipped)}) {
            stepper->setGraph(&curve);
            stepper->start(123, 44000, 44000u * 60);
        }
        // The steppers are not restarted between skips, so an error in one skip carries into the
        // following ones.
        for (unsigned skip : test.skips) {
            for (unsigned i = 0; i < skip; ++i) {
                stepped.step();
                brainStepped.step();
            }
            skipped.stepFrames(skip);
            brainSkipped.stepFrames(skip);
            for (auto [a, b] :
                 {std::pair<const CSessionStepper*, const CSessionStepper*>{&stepped, &skipped},
                  {&brainStepped, &brainSkipped}}) {
                // Exact equality is intended: a skip has to reach the same rounded values as
                // single steps, not merely close ones.
                EXPECT_EQ(b->getPosition(), a->getPosition());
                EXPECT_EQ(b->getCycle().periodStart, a->getCycle().periodStart);
                EXPECT_EQ(b->getCycle().nextBoundary, a->getCycle().nextBoundary);
                EXPECT_EQ(b->getCycle().cyclesPerSecond, a->getCycle().cyclesPerSecond);
            }
        }
    }
}

TEST(SessionStepper, EveryLaneOfABlockSeesTheSameCycles) {
    CGraph curve;
    curve.setConstant(0.5);
    // The added point makes the rate change along the session, so the lanes also have to agree on
    // a varying rate.
    curve.insertPoint({0.5, 0.9});
    CBrainwavesGlobal brain;
    brain.setGraph(&curve);
    brain.start(0, 1000, 20000);
    const unsigned block = 700;
    for (unsigned blockStart = 0; blockStart < 5 * block; blockStart += block) {
        std::vector<std::vector<double>> lanes(3);
        for (auto& lane : lanes) {
            // The previous lane left the stepper 700 frames further on. Going back must restore
            // the cycle that was in force at this frame, not just the position.
            brain.setPosition(blockStart);
            for (unsigned f = 0; f < block; ++f) {
                lane.push_back(brain.getCycle().periodStart);
                lane.push_back(brain.getCycle().cyclesPerSecond);
                brain.step();
            }
        }
        EXPECT_EQ(lanes[0], lanes[1]) << blockStart;
        EXPECT_EQ(lanes[0], lanes[2]) << blockStart;
    }
}

TEST(SessionStepper, RateIsFlooredAtOnePerMinute) {
    // A level of -1 would give a negative rate by the linear rule, so the result is held at the
    // lowest rate: 1 per minute here, 0.1 Hz for the brainwave curve.
    EXPECT_EQ(CBilateralGlobal::rateOfLevel(-1.0), 1.0);
    EXPECT_EQ(CBrainwavesGlobal::frequencyOfLevel(-1.0), 0.1);
    EXPECT_DOUBLE_EQ(CBilateralGlobal::rateOfLevel(1.0), 1200);
}

TEST(SessionStepper, ANewSessionsCurvesGiveFourHertzAndSixtyPerMinute) {
    COrvenDoc doc;
    // Creating the new document fills in the curves used below, so it has to succeed before the
    // steppers start.
    ASSERT_TRUE(doc.OnNewDocument());
    CBrainwavesGlobal brain;
    brain.setGraph(&doc.brainwaveCurve);
    CBilateralGlobal bilateral;
    bilateral.setGraph(&doc.bilateralCurve);
    brain.start(0, 44100, 44100 * 1200);
    bilateral.start(0, 44100, 44100 * 1200);
    EXPECT_NEAR(brain.getCycle().cyclesPerSecond, 4.0, 1e-9);
    EXPECT_NEAR(bilateral.getCycle().cyclesPerSecond * 60.0, 60.0, 1e-9);
}
