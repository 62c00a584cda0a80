#include "platform/audio/dsp/Reverb.h"
#include "platform/audio/dsp/BiquadFilter.h"

#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::audio::dsp;
using namespace testsupport;

namespace {

Stereo impulseResponse(const ReverbParams& params, double seconds, double rate = kRate) {
    Reverb reverb;
    reverb.prepare(rate);
    reverb.setParameters(params);
    reverb.reset();
    Stereo s = impulse(static_cast<int>(seconds * rate));
    run(reverb, s, 4096);
    return s;
}

// One band of a signal: two second-order high-passes, then two low-passes.
std::vector<double> band(Stereo s, double lowHz, double highHz, int which) {
    for (auto [type, hz] :
         {std::pair{PassType::HighPass, lowHz}, std::pair{PassType::LowPass, highHz}}) {
        for (int pass = 0; pass < 2; ++pass) {
            BiquadFilter filter;
            filter.prepare(kRate);
            filter.setParameters({type, hz, 0.0, 0.7071067811865476, kAllChannels});
            filter.reset();
            run(filter, s, 4096);
        }
    }
    return stereoChannel(s, which);
}

class ReverbTime : public testing::TestWithParam<double> {};

TEST_P(ReverbTime, TailFallsBySixtyDecibelsInTheReverbTime) {
    const double timeMs = GetParam();
    const Stereo response = impulseResponse({0.0, 0.0, timeMs, 0.999}, 1.6 * timeMs / 1000.0 + 0.3);
    for (int which = 0; which < 2; ++which) {
        EXPECT_NEAR(decayTimeMs(stereoChannel(response, which)) / timeMs, 1.0, 0.15) << which;
        EXPECT_NEAR(decayTimeMs(band(response, 200.0, 800.0, which)) / timeMs, 1.0, 0.15) << which;
    }
}

INSTANTIATE_TEST_SUITE_P(Times, ReverbTime, testing::Values(300.0, 1000.0, 2000.0, 3000.0));

TEST(Reverb, ReverbTimeHoldsAtOtherSampleRates) {
    for (double rate : {22050.0, 48000.0, 96000.0}) {
        const Stereo response = impulseResponse({0.0, 0.0, 1000.0, 0.999}, 2.0, rate);
        EXPECT_NEAR(decayTimeMs(stereoChannel(response, 0), rate) / 1000.0, 1.0, 0.15) << rate;
    }
}

TEST(Reverb, HighFrequencyRatioShortensOnlyTheHighBand) {
    const double timeMs = 2000.0;
    const Stereo bright = impulseResponse({0.0, 0.0, timeMs, 0.999}, 3.5);
    const Stereo dark = impulseResponse({0.0, 0.0, timeMs, 0.2}, 3.5);
    const double brightHigh = decayTimeMs(band(bright, 7000.0, 12000.0, 0));
    const double darkHigh = decayTimeMs(band(dark, 7000.0, 12000.0, 0));
    const double darkLow = decayTimeMs(band(dark, 200.0, 800.0, 0));
    EXPECT_NEAR(brightHigh / timeMs, 1.0, 0.15);
    EXPECT_NEAR(darkLow / timeMs, 1.0, 0.15);
    EXPECT_LT(darkHigh, 0.5 * darkLow);
    EXPECT_GT(darkHigh, 0.1 * darkLow);
}

TEST(Reverb, ChannelsAreDecorrelated) {
    const Stereo response = impulseResponse({0.0, 0.0, 1500.0, 0.5}, 2.0);
    const auto left = stereoChannel(response, 0, 4410);
    const auto right = stereoChannel(response, 1, 4410);
    double product = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        product += left[i] * right[i];
    }
    const double r = product / (rms(left) * rms(right) * static_cast<double>(left.size()));
    EXPECT_LT(std::abs(r), 0.1);
    EXPECT_GT(rms(right), 0.3 * rms(left));
}

TEST(Reverb, LevelBarelyFollowsTheReverbTime) {
    std::vector<double> levels;
    for (double timeMs : {200.0, 1000.0, 3000.0}) {
        Reverb reverb;
        reverb.prepare(kRate);
        reverb.setParameters({0.0, 0.0, timeMs, 0.999});
        reverb.reset();
        Stereo s = whiteNoise(0.3, static_cast<int>(5.0 * kRate));
        run(reverb, s);
        levels.push_back(toDb(rms(stereoChannel(s, 0, static_cast<int>(4.0 * kRate))) /
                              rms(stereoChannel(whiteNoise(0.3, 1000), 0))));
    }
    for (double level : levels) {
        EXPECT_NEAR(level, 0.0, 3.0);
    }
}

} // namespace
