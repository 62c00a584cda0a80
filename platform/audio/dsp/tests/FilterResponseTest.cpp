#include "platform/audio/dsp/BiquadFilter.h"
#include "platform/audio/dsp/ParametricEq.h"

#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::audio::dsp;
using namespace testsupport;

namespace {

struct EqCase {
    double centre;
    double semitones;
    double gainDb;
};

class ParametricEqResponse : public testing::TestWithParam<EqCase> {};

ParametricEq makeEq(const EqCase& c) {
    ParametricEq eq;
    eq.prepare(kRate);
    eq.setParameters({c.centre, c.semitones, c.gainDb});
    eq.reset();
    return eq;
}

TEST_P(ParametricEqResponse, GainAtCentreAndHalfGainAtBandEdges) {
    const EqCase c = GetParam();
    const ParametricEq eq = makeEq(c);
    EXPECT_NEAR(gainDbAt(eq, c.centre), c.gainDb, 0.05);
    // The bandwidth spans the two half-gain points.
    const double halfOctaves = c.semitones / 24.0;
    EXPECT_NEAR(gainDbAt(eq, c.centre * std::exp2(-halfOctaves)), c.gainDb / 2.0, 0.15);
    EXPECT_NEAR(gainDbAt(eq, c.centre * std::exp2(halfOctaves)), c.gainDb / 2.0, 0.15);
}

TEST_P(ParametricEqResponse, FlatFarFromCentre) {
    const EqCase c = GetParam();
    const ParametricEq eq = makeEq(c);
    // Five bandwidths away the skirt has faded to a few percent of the gain.
    const double distance = std::exp2(c.semitones / 12.0 * 5.0);
    const double tolerance = 0.03 * std::abs(c.gainDb) + 0.05;
    EXPECT_NEAR(gainDbAt(eq, c.centre / distance), 0.0, tolerance);
    if (c.centre * distance < 18000.0) {
        EXPECT_NEAR(gainDbAt(eq, c.centre * distance), 0.0, tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, ParametricEqResponse,
                         testing::Values(EqCase{125.0, 8.0, 15.0}, EqCase{3000.0, 12.0, 12.0},
                                         EqCase{1000.0, 1.0, 15.0}, EqCase{500.0, 6.0, -12.0},
                                         EqCase{2000.0, 13.0, 7.5}));

TEST(ParametricEq, ZeroGainIsExactlyTransparent) {
    ParametricEq eq;
    eq.prepare(kRate);
    eq.setParameters({125.0, 8.0, 0.0});
    eq.reset();
    Stereo s = whiteNoise(0.8, 4000);
    const Stereo before = s;
    run(eq, s, 333);
    EXPECT_EQ(s, before);
}

// A flat band passes the signal but keeps its history, so that a boost set later starts from
// the last frames it passed, however its blocks were cut.
TEST(ParametricEq, AFlatBandKeepsTheHistoryOfItsLastFrames) {
    const Stereo flatPart = whiteNoise(0.8, 37);
    const Stereo boosted = whiteNoise(0.5, 2000);
    auto render = [&](const std::vector<int>& cuts) {
        ParametricEq eq;
        eq.prepare(kRate);
        eq.setParameters({1000.0, 8.0, 0.0});
        Stereo s = flatPart;
        int start = 0;
        for (int frames : cuts) {
            eq.process(s.data() + 2 * start, frames);
            start += frames;
        }
        EXPECT_EQ(s, flatPart);
        eq.setParameters({1000.0, 8.0, 12.0});
        Stereo after = boosted;
        eq.process(after.data(), static_cast<int>(after.size() / 2));
        return after;
    };
    const Stereo whole = render({37});
    EXPECT_NE(whole, boosted);
    EXPECT_EQ(render({36, 1}), whole);
    EXPECT_EQ(render({33, 2, 2}), whole);
    EXPECT_EQ(render(std::vector<int>(37, 1)), whole);
}

struct PassCase {
    PassType type;
    double cutoff;
    double octaves;
    double q;
    double minus3dB;  // where the response crosses -3 dB, Hz
    double tolerance; // relative; larger high up, where the bilinear warping shows
};

class PassFilterResponse : public testing::TestWithParam<PassCase> {};

BiquadFilter makeFilter(const PassCase& c, std::uint32_t channels = kAllChannels) {
    BiquadFilter filter;
    filter.prepare(kRate);
    filter.setParameters({c.type, c.cutoff, c.octaves, c.q, channels});
    filter.reset();
    return filter;
}

double crossingOfMinus3dB(const BiquadFilter& filter, double lowHz, double highHz) {
    const bool rising = gainDbAt(filter, highHz) > gainDbAt(filter, lowHz);
    for (int i = 0; i < 14; ++i) {
        const double mid = std::sqrt(lowHz * highHz);
        const bool above = gainDbAt(filter, mid) > -3.0103;
        ((above == rising) ? highHz : lowHz) = mid;
    }
    return std::sqrt(lowHz * highHz);
}

TEST_P(PassFilterResponse, CrossesMinus3dBWhereTheLawSays) {
    const PassCase c = GetParam();
    const BiquadFilter filter = makeFilter(c);
    EXPECT_NEAR(crossingOfMinus3dB(filter, c.cutoff / 1.5, c.cutoff * 1.5) / c.minus3dB, 1.0,
                c.tolerance);
}

TEST_P(PassFilterResponse, PassesItsBandAndFallsTwelveDbPerOctaveBeyond) {
    const PassCase c = GetParam();
    const BiquadFilter filter = makeFilter(c);
    const bool low = c.type == PassType::LowPass;
    const double pass = low ? c.cutoff / 8.0 : c.cutoff * 8.0;
    const double stop = low ? c.cutoff * 4.0 : c.cutoff / 4.0;
    EXPECT_NEAR(gainDbAt(filter, pass), 0.0, 0.1);
    if (stop < 0.1 * kRate) {
        EXPECT_NEAR(gainDbAt(filter, stop), -24.0, 2.5);
    } else {
        // The zero at half the rate only deepens the stop band.
        EXPECT_LT(gainDbAt(filter, stop), -21.5);
    }
}

TEST_P(PassFilterResponse, UnselectedChannelPassesUnchanged) {
    const PassCase c = GetParam();
    BiquadFilter filter = makeFilter(c, kLeftChannel);
    Stereo s = whiteNoise(0.5, 3000);
    const Stereo before = s;
    run(filter, s, 700);
    EXPECT_EQ(stereoChannel(s, 1), stereoChannel(before, 1));
    EXPECT_NE(stereoChannel(s, 0), stereoChannel(before, 0));
}

// With a bandwidth B in octaves the section has 1/Q = 2 sinh(ln2 / 2 x B): for 2 octaves
// Q = 0.667, so the -3 dB point lies at 0.9396 of the cut-off (low-pass) or above it by
// the same factor (high-pass).
INSTANTIATE_TEST_SUITE_P(
    Filters, PassFilterResponse,
    testing::Values(PassCase{PassType::LowPass, 1000.0, 0.0, 0.7071067811865476, 1000.0, 0.005},
                    PassCase{PassType::HighPass, 300.0, 0.0, 0.7071067811865476, 300.0, 0.005},
                    PassCase{PassType::LowPass, 250.0, 2.0, 0.0, 250.0 * 0.93957, 0.01},
                    PassCase{PassType::LowPass, 2625.0, 2.0, 0.0, 2625.0 * 0.93957, 0.04},
                    PassCase{PassType::HighPass, 1020.0, 2.0, 0.0, 1020.0 / 0.93957, 0.01},
                    PassCase{PassType::HighPass, 20.0, 2.0, 0.0, 20.0 / 0.93957, 0.01}));

TEST(BiquadFilter, HighPassAtTwentyHertzLeavesTheAudibleBandAlone) {
    const BiquadFilter filter = makeFilter({PassType::HighPass, 20.0, 2.0, 0.0, 0.0, 0.0});
    for (double hz : {200.0, 1000.0, 5000.0, 16000.0}) {
        EXPECT_NEAR(gainDbAt(filter, hz), 0.0, 0.05) << hz;
    }
}

TEST(BiquadFilter, NoChannelsIsExactlyTransparent) {
    BiquadFilter filter = makeFilter({PassType::LowPass, 250.0, 2.0, 0.0, 0.0, 0.0}, kNoChannels);
    Stereo s = whiteNoise(0.5, 3000);
    const Stereo before = s;
    run(filter, s, 512);
    EXPECT_EQ(s, before);
}

} // namespace
