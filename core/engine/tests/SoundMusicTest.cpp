/*
 * Renders generated music with a soundfont and checks its level, its gain and its independence
 * from span lengths. CMusicRun drives the generator alone and keeps the raw synthesizer output
 * beside the shaped one; CMixerTestSession runs segments through the whole mixer. Tests that need
 * sound create a SoundfontFolder first and keep it in scope while rendering. The random generator
 * is seeded before segments are made, and most checks use levelOf with wide limits instead of
 * exact samples.
 */
#include "core/engine/SoundMusic.h"

#include "MixerTestSession.h"
#include "MusicRun.h"
#include "core/base/FadeCurves.h"
#include "core/base/Random.h"
#include "core/model/SegmentMusic.h"
#include "testsupport/SoundfontFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSoundMusicTestFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr unsigned kSoundMusicRate = 44100;

// Seeding has to come before createSegment, so that random choices made during creation repeat
// from run to run. The fades are cleared to keep them out of the level checks; the fade test sets
// its own.
std::unique_ptr<CSegment> newMusic(std::uint32_t seed) {
    seedRandomWith(seed);
    auto segment = CSegments::createSegment(TypeTrack::Music);
    segment->fadeInSeconds = 0.0;
    segment->fadeOutSeconds = 0.0;
    return segment;
}

struct CLevel {
    double rms = 0.0;
    double peak = 0.0;
    bool finite = true;
};

// Measures both channels over the frames from fromFrame up to but not including toFrame. The end
// is cut to the data present, and fromFrame must lie below it because the mean divides by their
// distance.
CLevel levelOf(const std::vector<float>& frames, std::size_t fromFrame, std::size_t toFrame) {
    CLevel level;
    double sum = 0.0;
    toFrame = std::min(toFrame, frames.size() / 2);
    for (std::size_t i = 2 * fromFrame; i < 2 * toFrame; ++i) {
        const double x = frames[i];
        // The flag is needed beside the peak: std::max keeps its first argument when the second is
        // NaN, so a NaN sample would leave the peak unchanged.
        level.finite = level.finite && std::isfinite(x);
        sum += x * x;
        level.peak = std::max(level.peak, std::abs(x));
    }
    level.rms = std::sqrt(sum / static_cast<double>(2 * (toFrame - fromFrame)));
    return level;
}

} // namespace

TEST(SoundMusic, ThePieceSoundsThroughTheGenerator) {
    testsupport::SoundfontFolder folder("generator", kSoundMusicTestFont);
    auto segment = newMusic(3);
    CMusicRun render;
    const std::vector<float> frames = render.run(*segment, 6 * kSoundMusicRate);
    // A failed run returns no frames, so the size check catches it and prints the reason before
    // samples are read.
    ASSERT_EQ(frames.size(), 2u * 6 * kSoundMusicRate) << render.error;
    for (int second = 1; second < 6; ++second) {
        const CLevel level =
            levelOf(frames, second * kSoundMusicRate, (second + 1) * kSoundMusicRate);
        EXPECT_TRUE(level.finite);
        EXPECT_GT(level.peak, 1e-3) << second; // a sparse piece, but never a silent second
        EXPECT_LT(level.peak, 1.0);
    }
    // Volume 50 halves the synthesizer's level.
    EXPECT_GT(levelOf(frames, kSoundMusicRate, 6 * kSoundMusicRate).rms, 0.003);
    // Volume 0 silences it.
    segment->volume.setValue(0);
    // The same CMusicRun is used again for a second render, and the peak must be exactly zero, not
    // merely small.
    EXPECT_EQ(levelOf(render.run(*segment, kSoundMusicRate), 0, kSoundMusicRate).peak, 0.0);
}

TEST(SoundMusic, FadesAndVolumeShapeTheSynthesizersOutput) {
    testsupport::SoundfontFolder folder("fades", kSoundMusicTestFont);
    auto segment = newMusic(6);
    segment->fadeInSeconds = 2.0;
    segment->fadeOutSeconds = 1.0;
    // Both fades use curve 1, so one curve function below serves for both.
    segment->fadeInCurve = 1;
    segment->fadeOutCurve = 1;
    CMusicRun render;
    const unsigned frames = 6 * kSoundMusicRate;
    // The run also leaves the synthesizer's output in render.raw, which is the reference for the
    // gain.
    const std::vector<float> faded = render.run(*segment, frames);
    ASSERT_EQ(faded.size(), 2u * frames) << render.error;
    const FadeFunction curve = getFadeCurve(1);
    int compared = 0;
    // Every seventh frame of 264600 is looked at, 37800 in all, on the left channel.
    for (std::size_t i = 0; i < frames; i += 7) {
        const double x = render.raw[2 * i];
        // Near silence the product is tiny whatever the gain is, so such samples would prove
        // nothing.
        if (std::abs(x) < 1e-4)
            continue;
        double gain = 0.5; // Volume 50
        // The fade-in covers 88200 frames: at frame 44100 the gain is 0.5 * curve(0.5). The
        // fade-out covers the last 44100, so frame 242550 has the same gain. The two do not
        // overlap, so one branch at a time is enough.
        if (i < 2 * kSoundMusicRate)
            gain *= curve(static_cast<double>(i) / (2 * kSoundMusicRate));
        else if (i > frames - kSoundMusicRate)
            gain *=
                curve(1.0 - static_cast<double>(i - (frames - kSoundMusicRate)) / kSoundMusicRate);
        ASSERT_NEAR(faded[2 * i], x * gain, 1e-6) << i;
        ++compared;
    }
    // Guards against passing with nearly all samples skipped as too quiet.
    EXPECT_GT(compared, 10000);
}

// The mixer's spans give exactly the frames of the generator driven frame by frame, with
// the levels constant (copied from the synthesizer's blocks) and with the tempo on a curve
// (evaluated frame by frame); the synthesizer's blocks and the levels passed at their starts
// stay where they were.
TEST(SoundMusic, SpansGiveTheFramesOfFrameByFrame) {
    testsupport::SoundfontFolder folder("spans", kSoundMusicTestFont);
    const unsigned frames = 5 * kSoundMusicRate;
    for (const bool tempoCurve : {false, true}) {
        SCOPED_TRACE(tempoCurve ? "tempo curve" : "constant levels");
        auto segment = newMusic(9);
        // newMusic returns the base type; a segment created for the Music track type is a
        // CSegmentMusic.
        auto& music = static_cast<CSegmentMusic&>(*segment);
        music.melody.setValue(90);
        if (tempoCurve) {
            music.tempo.setMode(TypePropertyMode::Graph);
            CGraph& graph = music.tempo.graph();
            // A flat graph whose last point is then raised gives a tempo rising from 0.1 to 0.9
            // over the segment.
            graph.setConstant(0.1);
            graph.movePoint(graph.getPointCount() - 1, 1.0, 0.9);
        }
        // Both runs play the same unchanged segment, so a difference can come only from the way of
        // rendering.
        CMusicRun byFrame;
        ASSERT_TRUE(byFrame.start(*segment, frames, 4)) << byFrame.error;
        const std::vector<float> expected = byFrame.render(frames);
        CMusicRun bySpan;
        ASSERT_TRUE(bySpan.start(*segment, frames, 4)) << bySpan.error;
        // The uneven lengths, from 1 to 20000 frames, put the span ends at varying places within
        // the synthesizer's blocks.
        const std::vector<float> actual = bySpan.renderSpans(frames, {1, 2204, 17, 4410, 20000, 3});
        ASSERT_EQ(actual.size(), expected.size()) << bySpan.error;
        // Two silent renders would also be equal, so the reference must have sound in it.
        EXPECT_GT(levelOf(expected, kSoundMusicRate, frames).rms, 1e-3);
        std::size_t first = 0;
        // Stops at the first difference; reaching the end means equality. The index counts
        // samples, so half of it is the frame.
        while (first < expected.size() && actual[first] == expected[first])
            ++first;
        EXPECT_EQ(first, expected.size()) << "first differing frame " << first / 2;
    }
}

TEST(SoundMusic, AMissingSoundfontFailsTheStart) {
    testsupport::SoundfontFolder folder("no-font", "");
    auto segment = newMusic(7);
    CMusicRun render;
    EXPECT_TRUE(render.run(*segment, kSoundMusicRate).empty());
    // rfind with position 0 tests whether the text begins with this line. The next check demands
    // that a reason follows it.
    EXPECT_EQ(render.error.rfind("The music could not be started.\n", 0), 0u) << render.error;
    EXPECT_GT(render.error.size(), std::string("The music could not be started.\n").size());

    // Through the mixer, the generator's text reaches the error window and the rest is silent.
    CMixerTestSession session;
    session.length = 4;
    const int track = session.addTrack(TypeTrack::Music);
    session.addSegment<CSegmentMusic>(track, 0.0, 4.0);
    const std::vector<float> frames = session.render();
    // The mixer must report the failure once, not again for each later block.
    ASSERT_EQ(session.errors.size(), 1u);
    EXPECT_EQ(session.errors[0], render.error);
    EXPECT_EQ(levelOf(frames, 0, frames.size() / 2).peak, 0.0);
}

TEST(SoundMusic, TheMixerExportsMusicSegments) {
    testsupport::SoundfontFolder folder("export", kSoundMusicTestFont);
    CMixerTestSession session;
    session.length = 20;
    const int track = session.addTrack(TypeTrack::Music);
    // The seed is set before the segments are added, as the pieces are made there.
    seedRandomWith(8);
    session.addSegment<CSegmentMusic>(track, 2.0, 10.0);
    session.addSegment<CSegmentMusic>(track, 10.0, 16.0);
    const std::vector<float> frames = session.render();
    // The message is evaluated only when the check fails, so at(0) is not reached on an empty
    // list.
    EXPECT_TRUE(session.errors.empty()) << session.errors.at(0);
    ASSERT_GE(frames.size(), 2u * 16 * kSoundMusicRate); // whole blocks, silent after the end
    EXPECT_EQ(levelOf(frames, 0, 2 * kSoundMusicRate).peak, 0.0);
    // The seconds from 3 to 15 include second 10, where the second segment takes over directly
    // from the first.
    for (int second = 3; second < 16; ++second) {
        const CLevel level =
            levelOf(frames, second * kSoundMusicRate, (second + 1) * kSoundMusicRate);
        EXPECT_TRUE(level.finite);
        EXPECT_GT(level.peak, 1e-3) << second;
        EXPECT_LT(level.peak, 1.0);
    }
    EXPECT_GT(levelOf(frames, 3 * kSoundMusicRate, 16 * kSoundMusicRate).rms, 0.003);
    // Starting inside the first segment starts its performance there.
    const std::vector<float> late = session.render(6.0 / 20.0);
    // The argument of render is a fraction of the 20 s session, so this output begins at second 6.
    // Music lasts until second 16, hence at least 10 s of frames.
    ASSERT_GE(late.size(), 2u * 10 * kSoundMusicRate);
    // The window from 0.5 to 2 s is 6.5 to 8 s in the session, inside the first segment.
    EXPECT_GT(levelOf(late, kSoundMusicRate / 2, 2 * kSoundMusicRate).peak, 1e-3);
}
