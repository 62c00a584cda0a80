/*
 * Checks how a CPropertyRun reads a CSmartProperty, above all in AutoGraph mode, where repeated
 * evaluate calls return a bounded random walk. The walking tests set up a property, start a run
 * with the number of values in a ramp, and judge the sequence that comes back. Randomness is state
 * outside the run, so tests that compare walks seed it or put a stream in scope first. The last
 * two tests cover a property that stops walking and two runs that share one property.
 */
#include "core/engine/PropertyRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/base/Random.h"
#include "core/model/Archive.h"

namespace {

CSmartProperty& makeWalkingPercent(CSmartProperty& property) {
    property.init(TypePropertyMode::AutoGraph, "Volume", "%", "%.0f", false, 0, 100);
    return property;
}

// The position stays at 0.0, so a change in the values comes from the number of calls and not from
// where the property is read.
std::vector<double> walkReadings(CPropertyRun& run, int count) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(run.evaluate(0.0));
    return values;
}

} // namespace

TEST(PropertyRun, WalkStaysInsideTheRange) {
    CSmartProperty volume;
    makeWalkingPercent(volume);
    // The lower limit lies below the property's own minimum of 0, so the walk is held to the
    // overlap of both ranges, 0 to 70.
    volume.autoGraph().lower = -50;
    volume.autoGraph().upper = 70;
    CPropertyRun run;
    run.start(volume, 100);
    seedRandomWith(5);
    for (int i = 0; i < 5000; ++i) {
        double v = run.evaluate(0);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 70);
    }
}

TEST(PropertyRun, WalkStaysInItsLimitsAndMovesSmoothly) {
    for (int rate : {0, 3, 6}) {
        CSmartProperty property;
        makeWalkingPercent(property);
        property.autoGraph().lower = 10.0;
        property.autoGraph().upper = 20.0;
        property.autoGraph().rate = rate;
        const int n = 50;
        CPropertyRun walk;
        walk.start(property, n);
        seedRandomWith(1234 + rate);
        // Largest change over one ramp as a share of the limits' width: 0.25 at rate 0, 0.145 at
        // rate 3, 0.04 at rate 6. A ramp of n values has n - 1 steps, so at rate 0 one step is at
        // most 10 * 0.25 / 49, about 0.051.
        double largestStep = (1.0 - rate / 7.0) * 0.245 + 0.005;
        double previous = walk.evaluate(0.0);
        for (int i = 0; i < 20 * n; ++i) {
            double value = walk.evaluate(0.0);
            ASSERT_GE(value, 10.0);
            ASSERT_LE(value, 20.0);
            ASSERT_LE(std::abs(value - previous), 10.0 * largestStep / (n - 1) + 1e-9) << i;
            previous = value;
        }
    }
}

TEST(PropertyRun, RampEndIsReturnedTwice) {
    CSmartProperty property;
    makeWalkingPercent(property);
    const int n = 4;
    CPropertyRun walk;
    walk.start(property, n);
    seedRandomWith(99);
    std::vector<double> values;
    for (int i = 0; i < 3 * n; ++i)
        values.push_back(walk.evaluate(0.0));
    // Each ramp spans n values: the last of one equals the first of the next.
    EXPECT_DOUBLE_EQ(values[n - 1], values[n]);
    EXPECT_DOUBLE_EQ(values[2 * n - 1], values[2 * n]);
    // A walk that stood still would pass the two equalities above.
    EXPECT_NE(values[0], values[n - 1]);
}

TEST(PropertyRun, SeededWalksRepeat) {
    auto walk = [] {
        CSmartProperty property;
        makeWalkingPercent(property);
        CPropertyRun graph;
        graph.start(property, 8);
        // Seeding after start and before the first value makes both calls of the lambda draw the
        // same sequence, here over five ramps of 8 values.
        seedRandomWith(7);
        std::vector<double> values;
        for (int i = 0; i < 40; ++i)
            values.push_back(graph.evaluate(0.0));
        return values;
    };
    EXPECT_EQ(walk(), walk());
}

TEST(PropertyRun, ConstantsAndCurvesReadAsTheProperty) {
    CSmartProperty volume;
    makeWalkingPercent(volume);
    volume.setValue(30);
    CPropertyRun run;
    run.start(volume, 100);
    EXPECT_EQ(run.evaluate(0.5), 30);
    // The run started before this change of mode, so it has to read the property as it is now, not
    // as it was at start.
    volume.setMode(TypePropertyMode::Graph);
    volume.graph().insertPoint({0.5, 0.9});
    EXPECT_EQ(run.evaluate(0.5), volume.evaluate(0.5));
    EXPECT_NE(run.evaluate(0.5), 30);
}

// Two runs of one segment, side by side, each walk as one alone does, and the property is
// stored the same before and after.
TEST(PropertyRun, RunsOfOnePropertyWalkApartAndLeaveItUntouched) {
    // Every start seeds its walk alike.
    fixRandomSeed(11);
    CSmartProperty volume;
    makeWalkingPercent(volume);
    volume.autoGraph().rate = 0;
    CArchive before;
    volume.Serialize(before);

    CRandomStream aloneStream;
    std::vector<double> alone;
    {
        CRandomStreamScope scope(aloneStream);
        CPropertyRun run;
        run.start(volume, 10);
        alone = walkReadings(run, 400);
    }
    CRandomStream firstStream;
    CRandomStream secondStream;
    CPropertyRun first;
    CPropertyRun second;
    std::vector<double> firstValues;
    std::vector<double> secondValues;
    {
        CRandomStreamScope scope(firstStream);
        first.start(volume, 10);
    }
    {
        CRandomStreamScope scope(secondStream);
        second.start(volume, 10);
    }
    for (int i = 0; i < 400; ++i) {
        {
            CRandomStreamScope scope(firstStream);
            firstValues.push_back(first.evaluate(0.0));
        }
        // The inner block has already ended the first stream's scope, so each run draws from its
        // own stream although the calls alternate.
        CRandomStreamScope scope(secondStream);
        secondValues.push_back(second.evaluate(0.0));
    }
    EXPECT_EQ(firstValues, alone);
    EXPECT_EQ(secondValues, alone);
    // Rules out a constant walk, which would make the comparisons above meaningless.
    EXPECT_NE(alone.front(), alone.back());
    CArchive after;
    volume.Serialize(after);
    EXPECT_EQ(after.bytes(), before.bytes());
}
