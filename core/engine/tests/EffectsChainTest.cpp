/*
 * Sends sines, noise and impulses through CEffectsChain and compares what comes out with filter
 * formulas, decay times and delay positions. A chain has to be opened with init before it
 * processes anything, and the tests set their levels after that. Filter-like effects are measured
 * as a steady gain at one frequency through chainGainDb; reverb, echo and chorus are read from an
 * impulse response. The 20 Hz high-pass stays active at neutral levels, so some expectations
 * include its share, by formula or through neutralResponse.
 */
#include "core/engine/EffectsChain.h"

#include "platform/audio/dsp/Biquad.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

using namespace testsupport;

namespace {

constexpr unsigned kChainRate = 44100;

using ChainSetup = std::function<void(CEffectsChain&)>;

// Processes the interleaved signal in place, in pieces as a player would; 44100 frames become
// 20000, 20000 and 4100. The chain must report each piece as fully processed. A failed assertion
// leaves only this helper, not the calling test.
void runChain(CEffectsChain& chain, Stereo& signal, unsigned block = 20000) {
    const auto frames = static_cast<unsigned>(signal.size() / 2);
    for (unsigned start = 0; start < frames; start += block) {
        const unsigned count = std::min(block, frames - start);
        ASSERT_EQ(chain.process(signal.data() + 2 * start, count), count);
    }
}

// Steady-state gain in dB of a freshly opened chain for a sine.
double chainGainDb(const ChainSetup& setup, double hz, int which = 0) {
    // A new chain per measurement keeps tails and levels of earlier ones out. The opening is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    CEffectsChain chain;
    EXPECT_TRUE(chain.init(kChainRate));
    setup(chain);
    // The start of the output is thrown away until the filters have settled. Both spans grow for
    // low tones, to 8 cycles of settling and 40 measured: at 36.25 Hz that is about 0.22 s and 1.1
    // s, while high tones use the minimum of 0.2 s.
    const int settle = static_cast<int>(kRate * std::max(0.2, 8.0 / hz));
    const int window = static_cast<int>(kRate * std::max(0.2, 40.0 / hz));
    Stereo s = sine(hz, 0.5, settle + window);
    runChain(chain, s);
    return toDb(toneAmplitude(stereoChannel(s, which, settle), hz) / 0.5);
}

// Evaluates the filter's transfer function on the unit circle. Here z is the one-sample delay,
// which is why the angle is negative, and the leading 1.0 in the denominator means the
// coefficients are already normalised.
double magnitudeDb(const platform::audio::dsp::BiquadCoefficients& c, double hz) {
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / kRate);
    const std::complex<double> h =
        (c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z);
    return toDb(std::abs(h));
}

// 200..800 Hz of the left channel, from 50 ms on (past the dry impulse's ringing).
std::vector<double> lowBand(Stereo s) {
    namespace dsp = platform::audio::dsp;
    for (auto [type, hz] :
         {std::pair{dsp::PassType::HighPass, 200.0}, std::pair{dsp::PassType::LowPass, 800.0}}) {
        // Each filter runs twice for a steeper slope, with a new filter object per pass so that no
        // state carries over. The signal was passed by value, so the caller's copy stays as it is.
        for (int pass = 0; pass < 2; ++pass) {
            dsp::BiquadFilter filter;
            filter.prepare(kRate);
            filter.setParameters({type, hz, 0.0, 0.7071067811865476, dsp::kAllChannels});
            filter.reset();
            run(filter, s, 4096);
        }
    }
    return stereoChannel(s, 0, static_cast<int>(0.05 * kRate));
}

// The impulse response of a chain with every level 0 (only its 20 Hz high-pass).
Stereo neutralResponse(int frames) {
    CEffectsChain chain;
    chain.init(kChainRate);
    Stereo s = impulse(frames);
    chain.process(s.data(), static_cast<unsigned>(frames));
    return s;
}

} // namespace

// White noise checks the overall level in both channels; the two sines then check single
// frequencies, which an rms over the whole band could hide.
TEST(EffectsChainTest, NeutralLevelsPassTheBlockEssentiallyUnchanged) {
    CEffectsChain chain;
    ASSERT_TRUE(chain.init(kChainRate));
    Stereo s = whiteNoise(0.5, 44100);
    const Stereo dry = s;
    runChain(chain, s);
    for (int which = 0; which < 2; ++which) {
        EXPECT_NEAR(toDb(rms(stereoChannel(s, which)) / rms(stereoChannel(dry, which))), 0.0, 0.02);
    }
    // Only the 20 Hz high-pass works at all levels 0.
    EXPECT_NEAR(chainGainDb([](CEffectsChain&) {}, 100.0), 0.0, 0.1);
    EXPECT_NEAR(chainGainDb([](CEffectsChain&) {}, 8000.0), 0.0, 0.05);
}

// Each filter is probed two octaves below its cut-off, at it and two octaves above. At 50 % the
// high filter's law gives 5000 - 4750 x 0.933, about 568 Hz. For the low filter the expected gain
// holds no second high-pass: its level is expected to move the 20 Hz corner upwards, not to add
// another stage.
TEST(EffectsChainTest, FiltersFollowTheirCutOffLaws) {
    namespace dsp = platform::audio::dsp;
    struct Case {
        const char* name;
        ChainSetup setup;
        bool lowPass;
        double cutoff;
    };
    const std::vector<Case> cases = {
        {"high 100%", [](CEffectsChain& c) { c.setHighFilter(1.0); }, true, 250.0},
        {"high 50%", [](CEffectsChain& c) { c.setHighFilter(0.5); }, true,
         5000.0 - 4750.0 * std::pow(0.5, 0.1)},
        {"low 100%", [](CEffectsChain& c) { c.setLowFilter(1.0); }, false, 1020.0},
        {"low 25%", [](CEffectsChain& c) { c.setLowFilter(0.25); }, false, 145.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto law = test.lowPass ? dsp::lowPassCoefficients(kRate, test.cutoff, 2.0, 0.0)
                                      : dsp::highPassCoefficients(kRate, test.cutoff, 2.0, 0.0);
        for (double ratio : {0.25, 1.0, 4.0}) {
            const double hz = test.cutoff * ratio;
            // The always-present 20 Hz high-pass adds a little below 100 Hz.
            const double extra =
                test.lowPass ? magnitudeDb(dsp::highPassCoefficients(kRate, 20.0, 2.0, 0.0), hz)
                             : 0.0;
            EXPECT_NEAR(chainGainDb(test.setup, hz), magnitudeDb(law, hz) + extra, 0.15) << hz;
        }
    }
}

// A quarter of the enhance level still gives half the decibels, 7.5 of 15, so level and gain are
// not proportional. The noise filter is added before it is set in each of its cases. At 1414 Hz
// the probe is six semitones above the centre, just inside the half width of 6.5 semitones at
// sharpness 0.
TEST(EffectsChainTest, EnhanceAndNoiseFilterBoostTheirBands) {
    struct Case {
        const char* name;
        ChainSetup setup;
        double hz;
        double expectedDb;
        double tolerance;
    };
    const std::vector<Case> cases = {
        {"enhance low band", [](CEffectsChain& c) { c.setEnhance(1.0); }, 125.0, 15.0, 0.8},
        {"enhance high band", [](CEffectsChain& c) { c.setEnhance(1.0); }, 3000.0, 12.0, 0.8},
        {"enhance quarter", [](CEffectsChain& c) { c.setEnhance(0.25); }, 125.0, 7.5, 0.6},
        {"noise filter full",
         [](CEffectsChain& c) {
             c.addNoiseFilter();
             c.setNoiseFilter(1.0, 1000.0, 1.0);
         },
         1000.0, 15.0, 0.1},
        // One semitone wide at full sharpness: an octave away the band is nearly flat.
        {"noise filter sharp",
         [](CEffectsChain& c) {
             c.addNoiseFilter();
             c.setNoiseFilter(1.0, 1000.0, 1.0);
         },
         2000.0, 0.0, 0.3},
        // Thirteen semitones wide at sharpness 0: still well up half an octave away.
        {"noise filter wide",
         [](CEffectsChain& c) {
             c.addNoiseFilter();
             c.setNoiseFilter(1.0, 1000.0, 0.0);
         },
         1414.0, 9.0, 1.5},
        {"noise filter off",
         [](CEffectsChain& c) {
             c.addNoiseFilter();
             c.setNoiseFilter(0.0, 1000.0, 0.5);
         },
         1000.0, 0.0, 0.05},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_NEAR(chainGainDb(test.setup, test.hz), test.expectedDb, test.tolerance);
    }
}

TEST(EffectsChainTest, ReverbTimeFollowsItsLevel) {
    for (double level : {1.0, 0.3}) {
        SCOPED_TRACE(level);
        CEffectsChain chain;
        ASSERT_TRUE(chain.init(kChainRate));
        chain.setReverb(level);
        Stereo s = impulse(5 * 44100);
        runChain(chain, s);
        // The high band dies at once (the unit's default ratio); time the low band.
        const double expected = 2999.0 * std::pow(level, 0.15) + 0.001;
        EXPECT_NEAR(decayTimeMs(lowBand(s)), expected, 0.15 * expected);
    }
}

TEST(EffectsChainTest, EchoRepeatsAlternateSides) {
    CEffectsChain chain;
    ASSERT_TRUE(chain.init(kChainRate));
    chain.setEcho(1.0);
    Stereo s = impulse(44100);
    // Blocks of 1000 frames are far shorter than either delay, so the repeats have to survive many
    // process calls.
    runChain(chain, s, 1000);
    const int left = static_cast<int>(std::round(0.423 * kRate));
    // The second delay counts from the first repeat. At 44100 frames per second they fall on
    // frames 18654 and 39778, both inside the one-second impulse signal.
    const int right = left + static_cast<int>(std::round(0.479 * kRate));
    // Wet 25 %: the dry impulse keeps 0.75, the first repeat 0.25 on the left, the
    // second crosses to the right with the unit's default feedback of one half.
    EXPECT_NEAR(s[0], 0.75 * neutralResponse(1)[0], 1e-4);
    EXPECT_NEAR(s[2 * left], 0.25, 2e-3);
    EXPECT_NEAR(s[2 * left + 1], 0.0, 1e-6);
    EXPECT_NEAR(s[2 * right + 1], 0.125, 2e-3);
    EXPECT_NEAR(s[2 * right], 0.0, 1e-6);
}

TEST(EffectsChainTest, ChorusAddsADelayedCopyAroundTwentyMilliseconds) {
    CEffectsChain chain;
    ASSERT_TRUE(chain.init(kChainRate));
    chain.setChorus(1.0);
    Stereo s = impulse(4410);
    runChain(chain, s);
    // Wet 50 % at equal power: before the shortest delay only the dry part sounds.
    const Stereo neutral = neutralResponse(4410);
    // At equal power a half-wet mix scales the dry part by cos(pi / 4), about 0.707, not by 0.5.
    // Subtracting the neutral response scaled this way leaves the delayed copy alone, which must
    // add nothing in the first 9 ms.
    const double dry = std::cos(std::numbers::pi / 4.0);
    double early = 0.0;
    double around = 0.0;
    for (int i = 0; i < 4410; ++i) {
        const double v = std::abs(s[2 * i] - dry * neutral[2 * i]);
        (i < static_cast<int>(0.009 * kRate) ? early : around) += v;
    }
    EXPECT_LT(early, 1e-6);
    EXPECT_GT(around, 0.3);
}

// A chain that is not open, whether never opened or closed again, processes 0 frames, and before
// the first opening the samples are shown to stay untouched. The loud noise fills the reverb and
// echo before closing; after reopening with the same levels, silence must come out as silence, so
// nothing of the old tail may survive. A rate of 0 is refused.
TEST(EffectsChainTest, ClosedChainLeavesTheBlockAndInitClearsTails) {
    CEffectsChain chain;
    Stereo s = sine(440.0, 0.5, 1000);
    const Stereo dry = s;
    EXPECT_EQ(chain.process(s.data(), 1000), 0u);
    EXPECT_EQ(s, dry);

    ASSERT_TRUE(chain.init(kChainRate));
    chain.setReverb(1.0);
    chain.setEcho(1.0);
    Stereo loud = whiteNoise(0.5, 20000);
    runChain(chain, loud);
    EXPECT_TRUE(chain.close());
    EXPECT_FALSE(chain.isOpen());
    EXPECT_EQ(chain.process(s.data(), 1000), 0u);

    ASSERT_TRUE(chain.init(kChainRate));
    chain.setReverb(1.0);
    chain.setEcho(1.0);
    Stereo silence(2 * 20000, 0.0f);
    runChain(chain, silence);
    EXPECT_EQ(*std::max_element(silence.begin(), silence.end()), 0.0f);
    EXPECT_FALSE(chain.init(0));
}
