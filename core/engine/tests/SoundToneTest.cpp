/*
 * Measures how a tone segment sounds after a whole session has passed through the mixer: pitch and
 * level in each ear, beats, overtones, fades, balance and movement. A test adds a track and a tone
 * to a CMixerTestSession, edits the tone through the returned reference, and then renders
 * interleaved stereo. channelOf cuts one ear's samples out between two frame positions, and the
 * helpers estimate frequency, amplitude or envelope from them. Expected levels build on
 * kSoundToneToneGain, with the lane's high-pass factored in where the comparison needs it.
 */
#include "core/engine/SoundTone.h"

#include "MixerTestSession.h"
#include "SignalChecks.h"
#include "core/base/FadeCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using testsupport::envelope;
using testsupport::tonePeakFrequency;
using testsupport::withoutMean;

namespace {

// Tone level 0.15 x Volume 50 % x twice the master curve's 0.5.
constexpr double kSoundToneToneGain = 0.075;
// The same at 441 Hz after the lane's high-pass.
const double kToneGain441 = kSoundToneToneGain * signalcheck::laneHighPassGain(441.0);

} // namespace

TEST(SoundToneTest, BinauralBeatSplitsTheCarrierBetweenTheEars) {
    struct Case {
        const char* name;
        bool ownFrequency;
        double beat;
    };
    // The beat is split evenly around 200 Hz: 10 Hz gives 195 on the left and 205 on the right, 7
    // Hz gives 196.5 and 203.5.
    for (const Case& test : {Case{"session stepper", false, 10.0}, Case{"own", true, 7.0}}) {
        SCOPED_TRACE(test.name);
        CMixerTestSession session;
        session.length = 12;
        session.setBeatFrequency(10.0);
        const int track = session.addTrack(TypeTrack::Tone);
        CSegmentTone& tone = session.addTone(track, 0.0, 12.0, 200.0);
        tone.brainwaves.enabled = true;
        tone.brainwaves.ownFrequency = test.ownFrequency;
        // Set in both cases, so the first one also shows that this value is ignored while
        // ownFrequency is off.
        tone.brainwaves.frequency.setValue(7.0);
        const std::vector<float> frames = session.render();
        const auto left = channelOf(frames, 0, 44100, 11 * 44100);
        const auto right = channelOf(frames, 1, 44100, 11 * 44100);
        // The two search bands meet at the carrier, so swapped ears would fail as well as a wrong
        // beat.
        EXPECT_NEAR(tonePeakFrequency(left, 190.0, 200.0), 200.0 - test.beat / 2.0, 0.01);
        EXPECT_NEAR(tonePeakFrequency(right, 200.0, 210.0), 200.0 + test.beat / 2.0, 0.01);
        // The binaural kind leaves the amplitude alone on a tone.
        EXPECT_NEAR(testsupport::toneAmplitude(left, 200.0 - test.beat / 2.0), kSoundToneToneGain,
                    1e-3);
    }
}

TEST(SoundToneTest, AmplitudeBeatsModulateBothEarsAtTheBeatRate) {
    struct Case {
        int kind;
        double silentShare; // of each period, at full strength
    };
    for (const Case& test :
         {Case{TypeBrainwave::MonauralBeat, 0.09}, Case{TypeBrainwave::IsochronicBeat, 0.5},
          Case{TypeBrainwave::IsochronicNarrow, 0.75}}) {
        SCOPED_TRACE(test.kind);
        CMixerTestSession session;
        session.setBeatFrequency(10.0);
        const int track = session.addTrack(TypeTrack::Tone);
        CSegmentTone& tone = session.addTone(track, 0.0, 10.0, 441.0);
        tone.brainwaves.enabled = true;
        tone.brainwaves.kind = test.kind;
        tone.brainwaves.strength.setValue(100.0);
        const std::vector<float> frames = session.render();
        const auto left = channelOf(frames, 0, 44100, 9 * 44100);
        const auto right = channelOf(frames, 1, 44100, 9 * 44100);
        // Amplitude beats shape both ears alike, so the channels must match exactly, unlike the
        // binaural kind.
        EXPECT_EQ(left, right);
        EXPECT_NEAR(tonePeakFrequency(left, 435.0, 447.0), 441.0, 0.01);
        // One envelope value per carrier period: 441 per second.
        const auto shape = envelope(left, 100);
        // The envelope swings around a positive mean, which is removed so that it does not disturb
        // the search for the 10 Hz peak.
        EXPECT_NEAR(tonePeakFrequency(withoutMean(shape), 5.0, 15.0, 441.0), 10.0, 0.02);
        EXPECT_NEAR(*std::max_element(shape.begin(), shape.end()), kSoundToneToneGain, 1e-3);
        // Silent means below 2 % of the tone's level. A swing of (1 + cos) / 2 stays under 0.02
        // for about 9 % of its period, which is the monaural share of 0.09.
        const auto silent = std::count_if(shape.begin(), shape.end(),
                                          [](double v) { return v < 0.02 * kSoundToneToneGain; });
        EXPECT_NEAR(static_cast<double>(silent) / shape.size(), test.silentShare, 0.05);
    }
}

TEST(SoundToneTest, DisabledBlockLeavesBothEarsOnTheCarrier) {
    CMixerTestSession session;
    // The session has a beat, but the tone's brainwaves block is left as addTone made it, so the
    // beat must not reach either ear.
    session.setBeatFrequency(10.0);
    const int track = session.addTrack(TypeTrack::Tone);
    session.addTone(track, 0.0, 4.0, 200.0);
    const std::vector<float> frames = session.render();
    const auto left = channelOf(frames, 0, 4410, 3 * 44100);
    EXPECT_EQ(left, channelOf(frames, 1, 4410, 3 * 44100));
    EXPECT_NEAR(tonePeakFrequency(left, 190.0, 210.0), 200.0, 0.01);
    EXPECT_NEAR(testsupport::toneAmplitude(left, 200.0), kSoundToneToneGain, 1e-3);
}

TEST(SoundToneTest, OvertonesFallByATenthEachAndStayBelowTheLimit) {
    struct Case {
        unsigned rate;
        int audible; // partials of 2000 Hz below min(20000, 0.45 x rate)
    };
    // At 48000 the limit is min(20000, 21600) = 20000, and the tenth partial, exactly on it, still
    // counts. At 44100 it is 19845, so the ninth at 18000 is the last.
    for (const Case& test : {Case{48000, 10}, Case{44100, 9}}) {
        SCOPED_TRACE(test.rate);
        CMixerTestSession session;
        session.rate = test.rate;
        session.length = 2;
        const int track = session.addTrack(TypeTrack::Tone);
        session.addTone(track, 0.0, 2.0, 2000.0, 10);
        const std::vector<float> frames = session.render();
        const auto left = channelOf(frames, 0, test.rate / 2, test.rate + test.rate / 2);
        // The weights 1, 0.9, 0.81 and so on are summed over the audible partials, so leaving one
        // out raises the rest. Ten sum to about 6.51 and give the first partial 0.075 / 6.51 =
        // 0.0115; nine sum to about 6.13 and give it 0.0122.
        double weights = 0.0;
        for (int k = 0; k < test.audible; ++k) {
            weights += std::pow(0.9, k);
        }
        // Runs to 22000 Hz, one partial past the longest audible series yet still below half of
        // either rate, so a partial that should be absent is measured at its own frequency.
        for (int k = 1; k <= 11; ++k) {
            const double expected =
                k <= test.audible ? kSoundToneToneGain * std::pow(0.9, k - 1) / weights : 0.0;
            EXPECT_NEAR(testsupport::toneAmplitude(left, 2000.0 * k, test.rate), expected, 2e-4)
                << "partial " << k;
        }
    }
}

TEST(SoundToneTest, CarrierPushedToZeroHertzDoesNotFreezeThePartial) {
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    CSegmentTone& tone = session.addTone(track, 0.0, 10.0, 40.0);
    tone.brainwaves.enabled = true;
    tone.brainwaves.ownFrequency = true;
    tone.brainwaves.frequency.setValue(80.0); // left ear exactly 0 Hz
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.startExport(session.params()));
    // Room for kMixerBlockFrames stereo frames, which has to cover the 4410 requested per pull.
    std::vector<float> block(2 * kMixerBlockFrames);
    std::vector<float> frames;
    while (unsigned count = mixer.pullBlock(block.data(), 4410)) {
        // The size counts floats, so this is 2 s of stereo: 20 pulls of 4410 frames. The
        // comparison is for equality, so a block size that does not divide 88200 would step over
        // it and the frequency would never change.
        if (frames.size() == 2 * 2 * 44100) {
            tone.brainwaves.frequency.setValue(20.0); // left ear 30 Hz
        }
        frames.insert(frames.end(), block.begin(), block.begin() + 2 * count);
    }
    for (float v : frames) {
        ASSERT_TRUE(std::isfinite(v));
    }
    const auto before = channelOf(frames, 0, 4410, 2 * 44100);
    EXPECT_LT(testsupport::rms(before), 1e-6);
    // Starts one second after the change, leaving the left ear time to settle at 40 - 20 / 2 = 30
    // Hz.
    const auto after = channelOf(frames, 0, 3 * 44100, 9 * 44100);
    EXPECT_NEAR(tonePeakFrequency(after, 20.0, 40.0), 30.0, 0.01);
    EXPECT_NEAR(testsupport::toneAmplitude(after, 30.0),
                kSoundToneToneGain * signalcheck::laneHighPassGain(30.0), 1e-3);
}

TEST(SoundToneTest, FadesFollowTheirCurves) {
    struct Case {
        double seconds;
        int inCurve;
        double inSeconds;
        int outCurve;
        double outSeconds;
        double expectedIn; // after shrinking
        double expectedOut;
    };
    // In the last case 3 + 3 s of fades must fit into 3 s, so each is scaled by 3 / 6 to 1.5 s.
    const std::vector<Case> cases = {
        {6.0, TypeFadeCurve::SineHigh, 2.0, TypeFadeCurve::ExpLow, 1.0, 2.0, 1.0},
        {6.0, TypeFadeCurve::Linear, 0.0, TypeFadeCurve::SCurve, 3.0, 0.0, 3.0},
        // Longer fades than the segment shrink in proportion.
        {3.0, TypeFadeCurve::LogHigh, 3.0, TypeFadeCurve::ArcLow, 3.0, 1.5, 1.5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.inCurve);
        CMixerTestSession session;
        const int track = session.addTrack(TypeTrack::Tone);
        CSegmentTone& tone = session.addTone(track, 0.0, test.seconds, 441.0);
        tone.fadeInCurve = test.inCurve;
        tone.fadeInSeconds = test.inSeconds;
        tone.fadeOutCurve = test.outCurve;
        tone.fadeOutSeconds = test.outSeconds;
        const std::vector<float> frames = session.render();
        const double n = test.seconds * 44100.0;
        const double fi = test.expectedIn * 44100.0;
        const double fo = test.expectedOut * 44100.0;
        double largestError = 0.0;
        // From 0.1 s on (the lane's high-pass rings when a tone starts at full level) and
        // not across the fades' corners.
        for (std::size_t p = 4410; p + 50 < static_cast<std::size_t>(n); p += 50) {
            const double pos = static_cast<double>(p);
            if (std::abs(pos - fi) < 500.0 || std::abs(pos - (n - fo)) < 500.0) {
                continue;
            }
            // The fade-out reads its curve backwards, from 1 at n - fo down to 0 at n. In the
            // first case n is 264600 and fo 44100, so frame 242550 takes the curve at 0.5. With no
            // fade-in fi is 0, pos < fi is never true and nothing is divided by zero.
            const double fade = pos < fi ? getFadeCurve(test.inCurve)(pos / fi)
                                : pos <= n - fo
                                    ? 1.0
                                    : getFadeCurve(test.outCurve)(1.0 - (pos - (n - fo)) / fo);
            largestError =
                std::max(largestError, std::abs(testsupport::amplitudeNear(frames, 0, p, 441.0) -
                                                kToneGain441 * fade));
        }
        EXPECT_LT(largestError, 1e-4);
    }
}

TEST(SoundToneTest, StereoBalancesTheEars) {
    for (double stereo : {0.0, 25.0, 50.0, 80.0, 100.0}) {
        SCOPED_TRACE(stereo);
        CMixerTestSession session;
        session.length = 2;
        const int track = session.addTrack(TypeTrack::Tone);
        session.addTone(track, 0.0, 2.0, 441.0).stereo.setValue(stereo);
        const std::vector<float> frames = session.render();
        const double s = stereo / 100.0;
        // The favoured ear stays at full level and just the other is lowered: 25 gives left 1 and
        // right 0.5, 80 gives left 0.4 and right 1, and 50 leaves both at 1.
        const double left = s < 0.5 ? 1.0 : 2.0 * (1.0 - s);
        const double right = s > 0.5 ? 1.0 : 2.0 * s;
        EXPECT_NEAR(testsupport::toneAmplitude(channelOf(frames, 0, 0, 88200), 441.0),
                    kSoundToneToneGain * left, 1e-4);
        EXPECT_NEAR(testsupport::toneAmplitude(channelOf(frames, 1, 0, 88200), 441.0),
                    kSoundToneToneGain * right, 1e-4);
    }
}

TEST(SoundToneTest, BilateralMovementPansAtItsRate) {
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    CSegmentTone& tone = session.addTone(track, 0.0, 10.0, 441.0);
    tone.bilateral.enabled = true;
    tone.bilateral.ownRate = true;
    tone.bilateral.rate.setValue(120.0); // 2 Hz
    tone.bilateral.strength.setValue(100.0);
    const std::vector<float> frames = session.render();
    const auto left = envelope(channelOf(frames, 0, 4410, 10 * 44100), 100);
    const auto right = envelope(channelOf(frames, 1, 4410, 10 * 44100), 100);
    EXPECT_NEAR(tonePeakFrequency(withoutMean(left), 1.0, 3.0, 441.0), 2.0, 0.01);
    EXPECT_NEAR(tonePeakFrequency(withoutMean(right), 1.0, 3.0, 441.0), 2.0, 0.01);
    // Fully to one side and back: each ear is silent when the other is loudest.
    double correlation = 0.0;
    const auto l = withoutMean(left);
    const auto r = withoutMean(right);
    for (std::size_t i = 0; i < l.size(); ++i) {
        correlation += l[i] * r[i];
    }
    // Each ear is at full level while the other fades: min(1, 1 + sin) against
    // min(1, 1 - sin) correlate by -(1/pi^2) / (1/4 - 1/pi^2).
    const double expected = -(1.0 / (std::numbers::pi * std::numbers::pi)) /
                            (0.25 - 1.0 / (std::numbers::pi * std::numbers::pi));
    // Dividing by both rms values and the length makes the sum a correlation coefficient,
    // independent of the tone's level.
    EXPECT_NEAR(correlation / (testsupport::rms(l) * testsupport::rms(r) * l.size()), expected,
                0.03);

    EXPECT_LT(*std::min_element(left.begin(), left.end()), 0.01 * kSoundToneToneGain);
    EXPECT_NEAR(*std::max_element(left.begin(), left.end()), kToneGain441, 1e-4);
}
