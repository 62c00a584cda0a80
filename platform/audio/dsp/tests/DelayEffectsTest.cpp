/*
 * Checks where the output of the echo and the chorus lands and how loud it is, mostly by sending
 * in impulses and reading the result by position; noise and a tone serve for the dry path and the
 * overall level. Signals are interleaved, left sample first. Every test prepares the effect, sets
 * its parameters and then resets it before the first sample, since the expected values hold from
 * the start.
 */
#include "platform/audio/dsp/Chorus.h"
#include "platform/audio/dsp/Echo.h"

#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace platform::audio::dsp;
using namespace testsupport;

namespace {

// Rounds to the nearest frame: at 44.1 kHz 423 ms is 18654.3 frames and gives 18654, 479 ms is
// 21123.9 and gives 21124. The echo has to round the same way to pass.
int framesOf(double ms) {
    return static_cast<int>(std::lround(ms * kRate / 1000.0));
}

// Every sample of a channel that is clearly not silent, by position.
std::map<int, double> peaks(const Stereo& s, int which) {
    std::map<int, double> found;
    for (int i = 0; i < static_cast<int>(s.size() / 2); ++i) {
        if (std::abs(s[2 * i + which]) > 1e-6) {
            found[i] = s[2 * i + which];
        }
    }
    return found;
}

Stereo echoOfImpulse(const EchoParams& params, double seconds) {
    Echo echo;
    echo.prepare(kRate);
    echo.setParameters(params);
    echo.reset();
    Stereo s = impulse(static_cast<int>(seconds * kRate));
    run(echo, s, 1024);
    return s;
}

TEST(Echo, RepeatsOnItsOwnSideWithoutPanDelay) {
    const Stereo s = echoOfImpulse({100.0, 50.0, 423.0, 479.0, false}, 1.5);
    // Repeats fall at multiples of the rounded delay, 18654, 37308 and 55962, not at rounded
    // multiples: framesOf(846) would be 37309. A fourth, at 74616, lies beyond the 66150 frames of
    // 1.5 s.
    const std::map<int, double> expected = {
        {framesOf(423), 1.0}, {2 * framesOf(423), 0.5}, {3 * framesOf(423), 0.25}};
    EXPECT_EQ(peaks(s, 0).size(), expected.size());
    for (auto [at, level] : expected) {
        EXPECT_NEAR(s[2 * at], level, 1e-6) << at;
    }
    EXPECT_TRUE(peaks(s, 1).empty());
}

TEST(Echo, PanDelaySwapsSidesWithEachRepeat) {
    const Stereo s = echoOfImpulse({100.0, 50.0, 423.0, 479.0, true}, 2.5);
    const int left = framesOf(423);
    const int right = framesOf(479);
    // Left after L, 2L + R, 3L + 2R ...; right after L + R, 2L + 2R ...; each half the last.
    std::map<int, double> expectedLeft;
    std::map<int, double> expectedRight;
    const int frames = static_cast<int>(s.size() / 2);
    double level = 1.0;
    // Each turn adds a left repeat and, half as loud, the right one after it: left at 18654, 58432
    // and 98210 with levels 1, 1/4 and 1/16, right at 39778 and 79556 with 1/2 and 1/8. A third
    // right one, at 119334, is past the 110250 frames, hence the separate bound.
    for (int k = 0; (k + 1) * left + k * right < frames; ++k, level *= 0.25) {
        expectedLeft[(k + 1) * left + k * right] = level;
        if ((k + 1) * (left + right) < frames) {
            expectedRight[(k + 1) * (left + right)] = level / 2.0;
        }
    }
    ASSERT_EQ(expectedLeft.size(), 3u);
    EXPECT_EQ(peaks(s, 0).size(), expectedLeft.size());
    EXPECT_EQ(peaks(s, 1).size(), expectedRight.size());
    for (auto [at, level] : expectedLeft) {
        EXPECT_NEAR(s[2 * at], level, 1e-6) << at;
    }
    for (auto [at, level] : expectedRight) {
        EXPECT_NEAR(s[2 * at + 1], level, 1e-6) << at;
    }
}

TEST(Echo, DelaysFollowTheSampleRate) {
    Echo echo;
    echo.prepare(48000.0);
    echo.setParameters({100.0, 0.0, 423.0, 479.0, false});
    echo.reset();
    Stereo s(2 * 48000, 0.0f);
    s[0] = s[1] = 1.0f;
    run(echo, s);
    // Both delays are whole frames at 48 kHz: 423 x 48 = 20304 and 479 x 48 = 22992. The maps must
    // be equal, so the level has to be exactly 1.0.
    EXPECT_EQ(peaks(s, 0), (std::map<int, double>{{20304, 1.0}}));
    EXPECT_EQ(peaks(s, 1), (std::map<int, double>{{22992, 1.0}}));
}

TEST(Echo, WetDryMixSplitsTheLevelLinearly) {
    const Stereo s = echoOfImpulse({25.0, 0.0, 423.0, 479.0, false}, 1.0);
    EXPECT_NEAR(s[0], 0.75, 1e-6);
    EXPECT_NEAR(s[2 * framesOf(423)], 0.25, 1e-6);
    EXPECT_EQ(peaks(s, 0).size(), 2u);
}

TEST(Echo, DryAtZeroMix) {
    Echo echo;
    echo.prepare(kRate);
    echo.setParameters({0.0, 50.0, 423.0, 479.0, true});
    echo.reset();
    Stereo s = whiteNoise(0.5, 30000);
    const Stereo before = s;
    run(echo, s);
    EXPECT_EQ(s, before);
}

Chorus makeChorus(const ChorusParams& params) {
    Chorus chorus;
    chorus.prepare(kRate);
    chorus.setParameters(params);
    chorus.reset();
    return chorus;
}

TEST(Chorus, DryAtZeroMix) {
    Chorus chorus = makeChorus({0.0, 50.0, 50.0, 1.1, ChorusWaveform::Sine, 20.0, 180.0});
    Stereo s = whiteNoise(0.5, 30000);
    const Stereo before = s;
    run(chorus, s);
    EXPECT_EQ(s, before);
}

TEST(Chorus, WithoutDepthIsAFractionalDelay) {
    Chorus chorus = makeChorus({100.0, 0.0, 0.0, 1.1, ChorusWaveform::Sine, 16.0, 90.0});
    Stereo s = impulse(2000);
    run(chorus, s);
    // 16 ms is 705.6 frames: the impulse lands on its two neighbours.
    EXPECT_NEAR(s[2 * 705], 0.4, 1e-5);
    EXPECT_NEAR(s[2 * 706], 0.6, 1e-5);
    EXPECT_EQ(peaks(s, 0).size(), 2u);
}

// Impulses every 20 ms through an all-wet chorus: each comes out after the delay of
// that moment, which the oscillator sweeps between delay x (1 - depth) and
// delay x (1 + depth); the right side runs half a cycle apart.
TEST(Chorus, DepthSweepsTheDelayAroundItsCentre) {
    Chorus chorus = makeChorus({100.0, 50.0, 0.0, 1.0, ChorusWaveform::Triangle, 10.0, 180.0});
    // The longest delay, 15 ms, is shorter than this spacing, so each impulse is out before the
    // next goes in.
    const int spacing = framesOf(20.0);
    const int frames = static_cast<int>(2.0 * kRate);
    Stereo s(2 * frames, 0.0f);
    for (int at = 0; at + spacing < frames; at += spacing) {
        s[2 * at] = s[2 * at + 1] = 1.0f;
    }
    run(chorus, s);
    for (int which = 0; which < 2; ++which) {
        double shortest = 1e9;
        double longest = 0.0;
        std::vector<double> delays;
        for (int at = 0; at + spacing < frames; at += spacing) {
            // The level-weighted mean position recovers a delay that falls between two frames: 0.4
            // at 705 and 0.6 at 706 give 705.6.
            double weighted = 0.0;
            double total = 0.0;
            for (int i = at + 1; i < at + spacing; ++i) {
                weighted += (i - at) * s[2 * i + which];
                total += s[2 * i + which];
            }
            const double delayMs = weighted / total * 1000.0 / kRate;
            delays.push_back(delayMs);
            shortest = std::min(shortest, delayMs);
            longest = std::max(longest, delayMs);
        }
        // At 1 Hz the triangle covers 20 ms of delay per second, so impulses 20 ms apart step by
        // about 0.4 ms and one lands within about 0.2 ms of each turning point.
        EXPECT_NEAR(shortest, 5.0, 0.2) << which;
        EXPECT_NEAR(longest, 15.0, 0.2) << which;
        if (which == 0) {
            EXPECT_NEAR(delays[0], 10.0, 0.5); // a triangle starts at its centre, rising
            // Impulse 5 goes in at 100 ms, a tenth of a cycle, when the delay has risen by 2 ms to
            // 12. It rises on until the impulse comes out, which lifts it just above 12; the right
            // side falls likewise to just under 8.
            EXPECT_GT(delays[5], 12.0);
        } else {
            EXPECT_LT(delays[5], 8.0);
        }
    }
}

struct LevelCase {
    const char* name;
    ChorusParams params;
};

class ChorusLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(ChorusLevel, LeavesTheLevelRoughlyUnchanged) {
    const Stereo noise = whiteNoise(0.3, static_cast<int>(3.0 * kRate));
    const Stereo tone = sine(440.0, 0.3, static_cast<int>(3.0 * kRate));
    for (const Stereo& input : {noise, tone}) {
        Chorus chorus = makeChorus(GetParam().params);
        Stereo s = input;
        run(chorus, s);
        // The first half second is left out, as the delayed sound is still missing at its start.
        const int from = static_cast<int>(0.5 * kRate);
        for (int which = 0; which < 2; ++which) {
            // 3 dB either way allows a ratio from about 0.71 to 1.41. The tone needs such room,
            // since a delayed copy can add to it or cancel part of it.
            EXPECT_NEAR(
                toDb(rms(stereoChannel(s, which, from)) / rms(stereoChannel(input, which, from))),
                0.0, 3.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ChorusLevel,
    testing::Values(LevelCase{"defaults", ChorusParams{}},
                    LevelCase{"full", {50.0, 50.0, 50.0, 1.1, ChorusWaveform::Sine, 20.0, 180.0}},
                    LevelCase{"light", {17.7, 50.0, 17.7, 1.1, ChorusWaveform::Sine, 20.0, 180.0}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
