// Behaviour every unit shares: neutral settings, silence after loud input, and
// parameter changes between blocks.

#include "platform/audio/dsp/BiquadFilter.h"
#include "platform/audio/dsp/Chorus.h"
#include "platform/audio/dsp/Echo.h"
#include "platform/audio/dsp/ParametricEq.h"
#include "platform/audio/dsp/Reverb.h"

#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace platform::audio::dsp;
using namespace testsupport;

namespace {

// A prepared unit behind two calls: process a block, and switch to the second settings.
struct Unit {
    std::function<void(float*, int)> process;
    std::function<void()> change;
};

template <typename Effect, typename Params> Unit makeUnit(Params first, Params second) {
    // No reset(): settings given before the first block must hold from its first frame.
    auto effect = std::make_shared<Effect>();
    effect->prepare(kRate);
    effect->setParameters(first);
    return {[effect](float* block, int frames) { effect->process(block, frames); },
            [effect, second] { effect->setParameters(second); }};
}

void runUnit(Unit& unit, Stereo& s, int from = 0, int to = -1, int block = 1000) {
    const int frames = to < 0 ? static_cast<int>(s.size() / 2) : to;
    for (int start = from; start < frames; start += block) {
        unit.process(s.data() + 2 * start, std::min(block, frames - start));
    }
}

struct Case {
    const char* name;
    std::function<Unit()> make;
};

std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

constexpr double kQ = 0.7071067811865476;
const ParametricEqParams kBoost{125.0, 8.0, 15.0};
const ReverbParams kLongReverb{0.0, -4.0, 3000.0, 0.5};
const EchoParams kPingPong{25.0, 50.0, 423.0, 479.0, true};
const ChorusParams kFullChorus{50.0, 50.0, 50.0, 1.1, ChorusWaveform::Sine, 20.0, 180.0};
const BiquadFilterParams kHighPass{PassType::HighPass, 1020.0, 2.0, kQ, kAllChannels};
const BiquadFilterParams kLowPass{PassType::LowPass, 250.0, 2.0, kQ, kAllChannels};

// Settings of each stage when its effect is off.
class NeutralSettings : public testing::TestWithParam<Case> {};

TEST_P(NeutralSettings, PassTheBlockEssentiallyUnchanged) {
    Unit unit = GetParam().make();
    Stereo s = whiteNoise(0.9, 50000);
    const Stereo before = s;
    runUnit(unit, s, 0, -1, 20000);
    double largest = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        largest = std::max(largest, std::abs(double(s[i]) - before[i]));
    }
    EXPECT_LT(largest, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Units, NeutralSettings,
    testing::Values(
        Case{"Eq",
             [] {
                 return makeUnit<ParametricEq>(ParametricEqParams{3000.0, 12.0, 0.0}, {});
             }},
        Case{"Reverb",
             [] {
                 return makeUnit<Reverb>(ReverbParams{0.0, -96.0, 0.001, 0.001}, {});
             }},
        Case{"Echo",
             [] {
                 return makeUnit<Echo>(EchoParams{0.0, 50.0, 423.0, 479.0, true}, {});
             }},
        Case{"Chorus",
             [] {
                 return makeUnit<Chorus>(
                     ChorusParams{0.0, 50.0, 0.0, 1.1, ChorusWaveform::Sine, 20.0, 180.0}, {});
             }},
        Case{"LowPassOnNoChannels",
             [] {
                 return makeUnit<BiquadFilter>(
                     BiquadFilterParams{PassType::LowPass, 5000.0, 2.0, kQ, kNoChannels}, {});
             }}),
    caseName);

// Strong settings: a second of loud noise, then silence for a long while.
class SilenceAfterLoudInput : public testing::TestWithParam<Case> {};

TEST_P(SilenceAfterLoudInput, DecaysWithoutNaNOrDenormals) {
    Unit unit = GetParam().make();
    const int loud = static_cast<int>(kRate);
    Stereo s = whiteNoise(1.0, loud);
    s.resize(2 * static_cast<std::size_t>(loud + 30 * kRate), 0.0f);
    runUnit(unit, s, 0, -1, 20000);
    for (float v : s) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
    }
    const int frames = static_cast<int>(s.size() / 2);
    EXPECT_LT(rms(stereoChannel(s, 0, frames - 20000)), 1e-6);
    EXPECT_LT(rms(stereoChannel(s, 1, frames - 20000)), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Units, SilenceAfterLoudInput,
    testing::Values(Case{"Eq", [] { return makeUnit<ParametricEq>(kBoost, {}); }},
                    Case{"Reverb", [] { return makeUnit<Reverb>(kLongReverb, {}); }},
                    Case{"Echo", [] { return makeUnit<Echo>(kPingPong, {}); }},
                    Case{"Chorus", [] { return makeUnit<Chorus>(kFullChorus, {}); }},
                    Case{"HighPass", [] { return makeUnit<BiquadFilter>(kHighPass, {}); }},
                    Case{"LowPass", [] { return makeUnit<BiquadFilter>(kLowPass, {}); }}),
    caseName);

// A 220 Hz tone through a unit whose settings change at a block boundary: no sample may
// jump much further than the unit's steady output does before or after. (A click from
// this tone would be a jump of the order of its amplitude, 30 times its largest step;
// the headroom allows for the level overshoot while a reverb tail builds up.)
class ParameterChange : public testing::TestWithParam<Case> {};

TEST_P(ParameterChange, DoesNotClick) {
    Unit unit = GetParam().make();
    // The long reverb takes a few seconds to build up to its steady level.
    const int change = static_cast<int>(1.5 * kRate);
    const int settled = static_cast<int>(6.0 * kRate);
    const int frames = static_cast<int>(8.0 * kRate);
    Stereo s = sine(220.0, 0.25, frames);
    runUnit(unit, s, 0, change, 512);
    unit.change();
    runUnit(unit, s, change, frames, 512);
    for (int which = 0; which < 2; ++which) {
        const double steady =
            std::max(largestStep(s, which, change - static_cast<int>(kRate), change),
                     largestStep(s, which, settled, frames));
        const double transition = largestStep(s, which, change, settled);
        EXPECT_LT(transition, 1.5 * steady) << which;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Units, ParameterChange,
    testing::Values(
        Case{"EqGain",
             [] {
                 return makeUnit<ParametricEq>(ParametricEqParams{220.0, 8.0, 0.0},
                                               {220.0, 8.0, 15.0});
             }},
        Case{"EqCentre",
             [] {
                 return makeUnit<ParametricEq>(ParametricEqParams{3000.0, 12.0, 12.0},
                                               {200.0, 12.0, 12.0});
             }},
        Case{"ReverbMix",
             [] {
                 return makeUnit<Reverb>(ReverbParams{0.0, -96.0, 0.001, 0.001}, kLongReverb);
             }},
        Case{"ReverbTime",
             [] {
                 return makeUnit<Reverb>(ReverbParams{0.0, -10.0, 200.0, 0.5},
                                         {0.0, -10.0, 3000.0, 0.1});
             }},
        Case{"EchoMix",
             [] {
                 return makeUnit<Echo>(EchoParams{0.0, 50.0, 423.0, 479.0, true}, kPingPong);
             }},
        Case{"EchoDelay",
             [] {
                 return makeUnit<Echo>(kPingPong, {25.0, 50.0, 100.0, 900.0, true});
             }},
        Case{"ChorusMix",
             [] {
                 return makeUnit<Chorus>(
                     ChorusParams{0.0, 50.0, 0.0, 1.1, ChorusWaveform::Sine, 20.0, 180.0},
                     kFullChorus);
             }},
        Case{"ChorusDelayAndPhase",
             [] {
                 return makeUnit<Chorus>(kFullChorus,
                                         {50.0, 50.0, 50.0, 1.1, ChorusWaveform::Sine, 5.0, -90.0});
             }},
        Case{"HighPassCutoff",
             [] {
                 return makeUnit<BiquadFilter>(
                     BiquadFilterParams{PassType::HighPass, 20.0, 2.0, kQ, kAllChannels},
                     kHighPass);
             }},
        Case{"LowPassSwitchedOn",
             [] {
                 return makeUnit<BiquadFilter>(
                     BiquadFilterParams{PassType::LowPass, 5000.0, 2.0, kQ, kNoChannels},
                     {PassType::LowPass, 250.0, 2.0, kQ, kAllChannels});
             }}),
    caseName);

} // namespace
