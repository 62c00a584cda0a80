/*
 * Renders small sessions through the mixer and measures the sound that comes out, so the expected
 * values are levels of a known sine and not stored recordings. A test fills a CMixerTestSession
 * with tracks and tones, then either lets the session render everything in one call or drives
 * CAudioMixer itself with startExport and repeated pullBlock calls. Driving it by hand is for
 * tests that look at the mixer's state or change the session midway. Output is interleaved stereo,
 * so a frame count is half the vector's size, and one channel is taken out before it is measured.
 */
#include "core/engine/AudioMixer.h"

#include "MixerTestSession.h"
#include "SignalChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Tone level 0.15 x Volume 50 % x twice the master curve's 0.5, at 441 Hz after the lane's
// high-pass.
const double kToneGain = 0.075 * signalcheck::laneHighPassGain(441.0);

// Seconds are turned into frames at a fixed 44100 per second, so this helper suits sessions at
// that rate only; the 96 kHz test measures with amplitudeNear and passes its rate instead.
double amplitudeAt(const std::vector<float>& frames, double hz, double fromSeconds,
                   double toSeconds, int which = 0) {
    return testsupport::toneAmplitude(channelOf(frames, which,
                                                static_cast<std::size_t>(fromSeconds * 44100),
                                                static_cast<std::size_t>(toSeconds * 44100)),
                                      hz);
}

} // namespace

// Covers both a session with no tracks and one whose three tracks hold nothing: either way the end
// frame is 0, so the mixer starts successfully yet is already finished, and the first pull returns
// 0.
TEST(AudioMixerTest, SessionWithoutSegmentsStopsRunningAtOnce) {
    for (int tracks : {0, 3}) {
        SCOPED_TRACE(tracks);
        CMixerTestSession session;
        for (int i = 0; i < tracks; ++i) {
            session.addTrack(TypeTrack::Tone);
        }
        CAudioMixer mixer;
        ASSERT_TRUE(mixer.startExport(session.params()));
        EXPECT_EQ(mixer.getEndFrame(), 0u);
        EXPECT_FALSE(mixer.isRunning());
        std::vector<float> block(2 * kMixerBlockFrames, 1.0f);
        EXPECT_EQ(mixer.pullBlock(block.data(), 1000), 0u);
        mixer.stopExport();
    }
}

// The tone fills the second from 1.0 to 2.0, so the output has to be silent before it, at full
// level during it and silent after it. The end frame is that of the last segment, 2 x 44100 =
// 88200.
TEST(AudioMixerTest, AfterTheLastSegmentTheMixerDeliversSilenceAndStops) {
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    session.addTone(track, 1.0, 2.0, 441.0);
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.startExport(session.params()));
    EXPECT_EQ(mixer.getEndFrame(), 2u * 44100u);
    EXPECT_TRUE(mixer.isRunning());
    std::vector<float> block(2 * kMixerBlockFrames);
    std::vector<float> frames;
    while (mixer.isRunning()) {
        // Asks for 30000 frames to show that a larger request is cut to one mixer block. The
        // returned count, not the request, decides how much of the buffer is kept.
        const unsigned count = mixer.pullBlock(block.data(), 30000);
        ASSERT_EQ(count, kMixerBlockFrames); // never more than one mixer block
        frames.insert(frames.end(), block.begin(), block.begin() + 2 * count);
    }
    EXPECT_EQ(mixer.pullBlock(block.data(), 1000), 0u);
    ASSERT_GE(frames.size(), 2u * 2 * 44100);
    EXPECT_LT(testsupport::rms(channelOf(frames, 0, 0, 44100)), 1e-9);
    EXPECT_NEAR(amplitudeAt(frames, 441.0, 1.0, 2.0), kToneGain, 1e-4);
    EXPECT_LT(testsupport::rms(channelOf(frames, 0, 2 * 44100, frames.size() / 2)), 1e-9);
}

// Rendering starts at half of the session. Frame p of the output is therefore frame 220500 + p of
// the segment, and with a linear fade of 352800 frames the gain at p = 4410 is 224910 / 352800 =
// 0.6375 of full. A fade restarted at the render position would give only 0.0125 there.
TEST(AudioMixerTest, StartingInsideASegmentInitialisesItAtThatPosition) {
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    CSegmentTone& tone = session.addTone(track, 0.0, 10.0, 441.0);
    tone.fadeInCurve = TypeFadeCurve::Linear;
    tone.fadeInSeconds = 8.0;
    const std::vector<float> frames = session.render(0.5);
    // The first frame rendered is 5 s into the segment, 5/8 into its fade-in.
    for (std::size_t p : {4410u, 8820u, 44100u}) {
        const double expected = kToneGain * (5.0 * 44100 + p) / (8.0 * 44100);
        EXPECT_NEAR(testsupport::amplitudeNear(frames, 0, p, 441.0), expected, 1e-5) << p;
    }
    // The mixer hands out whole blocks, so the output may run past the segment's end but never
    // stops short of it.
    EXPECT_EQ(frames.size() / 2 % kMixerBlockFrames, 0u);
    EXPECT_GE(frames.size() / 2, 5u * 44100);
}

// Two pitches tell the segments apart within one track: 441 Hz alone, both from 4 s to 6 s, then
// 882 Hz alone. Both keep their full level during the overlap, so neither replaces nor turns down
// the other. The windows stay 0.1 s clear of the changes to keep starts and ends out of the
// measurement.
TEST(AudioMixerTest, OverlappingSegmentsOfATrackPlayTogether) {
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    session.addTone(track, 0.0, 6.0, 441.0);
    session.addTone(track, 4.0, 10.0, 882.0);
    const std::vector<float> frames = session.render();
    EXPECT_NEAR(amplitudeAt(frames, 441.0, 1.0, 3.9), kToneGain, 1e-4);
    EXPECT_LT(amplitudeAt(frames, 882.0, 1.0, 3.9), 1e-5);
    EXPECT_NEAR(amplitudeAt(frames, 441.0, 4.1, 5.9), kToneGain, 1e-4);
    EXPECT_NEAR(amplitudeAt(frames, 882.0, 4.1, 5.9), kToneGain, 1e-4);
    EXPECT_LT(amplitudeAt(frames, 441.0, 6.1, 9.9), 1e-5);
    EXPECT_NEAR(amplitudeAt(frames, 882.0, 6.1, 9.9), kToneGain, 1e-4);
}

TEST(AudioMixerTest, MutedTrackIsSilentAndUnmutingStartsItsSegmentThere) {
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    CSegmentTone& tone = session.addTone(track, 0.0, 10.0, 441.0);
    tone.fadeInCurve = TypeFadeCurve::Linear;
    tone.fadeInSeconds = 8.0;
    session.tracks.getTrack(track).mute = true;
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.startExport(session.params()));
    std::vector<float> block(2 * kMixerBlockFrames);
    std::vector<float> frames;
    // A pull of 0 frames ends the loop. The pulls of 10000 have to add up to exactly 100000 for
    // the unmuting below to happen, so a different request size must still divide that number.
    while (unsigned count = mixer.pullBlock(block.data(), 10000)) {
        frames.insert(frames.end(), block.begin(), block.begin() + 2 * count);
        if (frames.size() / 2 == 100000) {
            session.tracks.getTrack(track).mute = false;
            // Changing the track alone is not enough in this test: the running mixer is given the
            // new mute state through this call, between two pulls.
            mixer.updateLaneStates(session.tracks);
        }
    }
    EXPECT_LT(testsupport::rms(channelOf(frames, 0, 0, 100000)), 1e-9);
    // Its fade-in is where the session is, not at its start.
    for (std::size_t p : {104410u, 110000u, 150000u}) {
        // Position p counts from the start of the session, where the segment also starts. At p =
        // 104410 the gain is 104410 / 352800, about 0.296 of full; a fade begun at the unmuting
        // would have reached just 4410 / 352800 = 0.0125.
        const double expected = kToneGain * static_cast<double>(p) / (8.0 * 44100);
        EXPECT_NEAR(testsupport::amplitudeNear(frames, 0, p, 441.0), expected, 1e-5) << p;
    }
}

// Beats, panning, fades, filters, echo and reverb all carry state from one block to the next, so
// they are switched on together here. Any of them that restarted or advanced per pull instead of
// per frame would make the renders with 4410 and 777 frames differ from the reference.
TEST(AudioMixerTest, OutputDoesNotDependOnTheBlockSize) {
    CMixerTestSession session;
    session.setBeatFrequency(6.3);
    session.masterCurve.insertPoint({0.5, 0.9});
    for (int i = 0; i < 2; ++i) {
        const int track = session.addTrack(TypeTrack::Tone);
        CSegmentTone& tone = session.addTone(track, 0.5 + i, 9.0 - i, 200.0 + 37 * i, 3);
        tone.fadeInSeconds = 1.5;
        tone.fadeOutSeconds = 2.0;
        tone.brainwaves.enabled = true;
        tone.brainwaves.kind = i == 0 ? TypeBrainwave::BinauralBeat : TypeBrainwave::MonauralBeat;
        tone.bilateral.enabled = true;
        tone.effects.reverb.setValue(40.0);
        tone.effects.echo.setValue(30.0);
        tone.effects.enhance.setValue(50.0);
        tone.effects.lowFilter.setValue(10.0);
        tone.effects.highFilter.setValue(20.0);
    }
    const std::vector<float> reference = session.render();
    for (unsigned pull : {4410u, 777u}) {
        SCOPED_TRACE(pull);
        const std::vector<float> other = session.render(0.0, pull);
        // Only the first 9 s are compared, up to the end of the longer segment. The length is
        // asserted first because the loop indexes that far without checking.
        ASSERT_GE(other.size(), 2u * 9 * 44100);
        double largest = 0.0;
        for (std::size_t i = 0; i < 2u * 9 * 44100; ++i) {
            ASSERT_TRUE(std::isfinite(other[i]));
            largest = std::max(largest, std::abs(double(other[i]) - reference[i]));
        }
        EXPECT_LT(largest, 1e-5);
    }
    // No clicks: the largest step between frames stays that of the signal itself.
    EXPECT_LT(testsupport::largestStep(reference, 0, 1, 9 * 44100), 0.05);
}

// The second window, frames 40000 to 57330, includes the unfinished last block. Had that block
// skipped the effects, its unfiltered 2 kHz would lift the level far beyond the 1 dB allowed
// against the first window.
TEST(AudioMixerTest, LastPartialBlockOfASegmentGoesThroughItsEffects) {
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    // Ends at frame 57330, inside the third block; the low-pass at 250 Hz takes 2 kHz
    // down by far more than 20 dB.
    session.addTone(track, 0.0, 1.3, 2000.0).effects.highFilter.setValue(100.0);
    const std::vector<float> frames = session.render();
    const double whole = testsupport::rms(channelOf(frames, 0, 20000, 40000));
    const double last = testsupport::rms(channelOf(frames, 0, 40000, 57330));
    // A sine's rms is its amplitude divided by the square root of 2, and the factor 0.1 stands for
    // 20 dB.
    EXPECT_LT(whole, 0.1 * kToneGain / std::sqrt(2.0));
    EXPECT_NEAR(testsupport::toDb(last / whole), 0.0, 1.0);
}

// The shortest cases are one frame long, and one segment starts and ends at 2.0 s. They must not
// yield NaN or infinity, report an error or keep the following segment on the same track from
// playing.
TEST(AudioMixerTest, OneFrameAndEmptySegmentsRenderWithoutFailure) {
    CMixerTestSession session;
    const int track = session.addTrack(TypeTrack::Tone);
    const double frame = 1.0 / 44100.0;
    session.addTone(track, 1.0, 1.0 + frame, 441.0);
    session.addTone(track, 2.0, 2.0, 441.0);
    session.addTone(track, 3.0, 3.0 + frame, 441.0);
    session.addTone(track, 4.0, 5.0, 441.0);
    const std::vector<float> frames = session.render();
    for (float v : frames) {
        ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_TRUE(session.errors.empty());
    // The segments after the short ones still play.
    EXPECT_NEAR(amplitudeAt(frames, 441.0, 4.0, 5.0), kToneGain, 1e-4);
}

// The same tone is rendered on one track and on three. If each lane moved the shared steppers on
// by itself, three lanes would run through the beat and panning cycles differently from one, and
// the sum would no longer be three times the single render.
TEST(AudioMixerTest, LanesSharingTheSessionSteppersSeeTheSameCycles) {
    auto render = [](int copies) {
        CMixerTestSession session;
        session.setBeatFrequency(7.3);
        session.bilateralCurve.setConstant(0.3);
        for (int i = 0; i < copies; ++i) {
            const int track = session.addTrack(TypeTrack::Tone);
            CSegmentTone& tone = session.addTone(track, 0.2, 9.7, 300.0, 2);
            tone.brainwaves.enabled = true;
            tone.brainwaves.kind = TypeBrainwave::IsochronicBeat;
            tone.bilateral.enabled = true;
        }
        return session.render();
    };
    const std::vector<float> one = render(1);
    const std::vector<float> three = render(3);
    ASSERT_EQ(one.size(), three.size());
    double largest = 0.0;
    for (std::size_t i = 0; i < one.size(); ++i) {
        largest = std::max(largest, std::abs(three[i] - 3.0 * one[i]));
    }
    EXPECT_LT(largest, 1e-6);
}

// The curve rises from 0 to 1 over 10 s. kToneGain already contains the default curve value of
// 0.5, hence the factor 2: halfway the expected amplitude is about 0.075 and at the end 0.15. At
// 441 Hz a cycle takes 100 frames, so the steepest step of the full tone is 0.15 x 2 pi / 100, and
// the step limit at the end allows twice that.
TEST(AudioMixerTest, MasterCurveIsFollowedFrameByFrame) {
    CMixerTestSession session;
    session.masterCurve.reset(); // 0 .. 0
    session.masterCurve.setPoint(1, {1.0, 1.0});
    const int track = session.addTrack(TypeTrack::Tone);
    session.addTone(track, 0.0, 10.0, 441.0);
    const std::vector<float> frames = session.render();
    const double last = 10.0 * 44100 - 1.0;
    double largestError = 0.0;
    for (std::size_t p = 4410; p < 10 * 44100 - 100; p += 250) {
        const double expected = kToneGain * 2.0 * static_cast<double>(p) / last;
        largestError = std::max(
            largestError, std::abs(testsupport::amplitudeNear(frames, 0, p, 441.0) - expected));
    }
    EXPECT_LT(largestError, 1e-5);
    // Stepped per block, the gain would jump by 0.0068 at every block boundary.
    EXPECT_LT(testsupport::largestStep(frames, 0, 1, 10 * 44100),
              2.0 * 0.15 * 2 * std::numbers::pi / 100);
}

// The session has 8294400000 frames; held in 32 bits that would wrap to 3999432704 and end the
// session early. Starting at 86390 s leaves just 10 s to render, and these are exactly the
// fade-out, so a misplaced start or end shows up as a wrong level. After 5 s, for example, half
// the gain must remain.
TEST(AudioMixerTest, TheEndOfADayLongSessionAtNinetySixKilohertzIsWhereItBelongs) {
    // 86 400 s x 96 000 frames per second passes 2^32 frames.
    CMixerTestSession session;
    session.length = 86400;
    session.rate = 96000;
    const int track = session.addTrack(TypeTrack::Tone);
    CSegmentTone& tone = session.addTone(track, 86380.0, 86400.0, 480.0);
    tone.fadeOutCurve = TypeFadeCurve::Linear;
    tone.fadeOutSeconds = 10.0;
    CAudioMixer mixer;
    ASSERT_TRUE(mixer.startExport(session.params(86390.0 / 86400.0)));
    EXPECT_EQ(mixer.getTotalFrames(), 8'294'400'000u);
    EXPECT_EQ(mixer.getEndFrame(), 8'294'400'000u);
    std::vector<float> frames;
    std::vector<float> block(2 * kMixerBlockFrames);
    while (unsigned got = mixer.pullBlock(block.data(), kMixerBlockFrames)) {
        frames.insert(frames.end(), block.begin(), block.begin() + 2 * got);
    }
    mixer.stopExport();
    // The last 10 s: the fade-out from its start to silence.
    EXPECT_GE(frames.size() / 2, 10u * 96000);
    // The output may overshoot the end by at most one block, since the last block is delivered
    // whole.
    EXPECT_LE(frames.size() / 2, 10u * 96000 + kMixerBlockFrames);
    const double gain = 0.075 * signalcheck::laneHighPassGain(480.0, 96000.0);
    for (double seconds : {0.5, 5.0, 9.0}) {
        const auto frame = static_cast<std::size_t>(seconds * 96000);
        const double expected = gain * (1.0 - seconds / 10.0);
        EXPECT_NEAR(testsupport::amplitudeNear(frames, 0, frame, 480.0, 96000.0, 400), expected,
                    2e-4)
            << seconds;
    }
}
