/*
 * Plays trimmed parts of one 20 second ramp file through CSoundMusicExt and compares the left
 * samples with values computed from the ramp. A test builds its segment with musicSegment, starts
 * a SoundRun and renders interleaved stereo, while source gives the value expected for a frame of
 * the file. The play modes are plain numbers: 0 plays the part once, 1 repeats it, and 2 repeats
 * it with a cross-fade. Empty parts must start and stay silent, whereas a file that cannot be
 * opened must fail the start.
 */
#include "core/engine/SoundMusicExt.h"

#include "PlaylistTestFiles.h"
#include "core/model/SegmentMusicExt.h"

#include <gtest/gtest.h>

using namespace gentest;

namespace {

constexpr unsigned kSoundMusicExtRate = 8000;
// 160000 frames, or 20 s, so the longest trim used here, up to 12 s, ends inside the file.
constexpr std::size_t kFileFrames = 20 * kSoundMusicExtRate;

std::string rampPath() {
    // The static makes the first call write the file; later calls in the same process reuse it.
    static const std::string path =
        rampFile((scratch() / "ramp.wav").string(), kFileFrames, kSoundMusicExtRate);
    return path;
}

// The trims are in seconds. The path is the shared ramp unless a test replaces it before the
// start.
std::unique_ptr<CSegmentMusicExt> musicSegment(int mode, double trimStart, double trimEnd) {
    auto segment = makeSegment<CSegmentMusicExt>(TypeTrack::ExternalAudio);
    segment->path = rampPath();
    segment->playMode = mode;
    segment->trimStart = trimStart;
    segment->trimEnd = trimEnd;
    return segment;
}

float source(std::int64_t frame) {
    // The range is checked while the frame is still signed, since a negative frame cast to size_t
    // would become a huge index.
    return frame >= 0 && frame < static_cast<std::int64_t>(kFileFrames)
               ? rampValue(static_cast<std::size_t>(frame), kFileFrames)
               : 0.0f;
}

} // namespace

TEST(SoundMusicExtTest, OnceAndSimpleLoopPlayTheTrimmedPartExactToTheFrame) {
    const std::int64_t trimStart = 5 * kSoundMusicExtRate;
    const std::int64_t trimmed = 7 * kSoundMusicExtRate;
    struct Case {
        int mode;
        unsigned position;
    };
    // The third case starts 130 s in: 18 whole passes of 7 s make 126 s, so it begins 4 s into the
    // part, at second 9 of the file. The fourth has 4 s of sound left and then silence.
    for (const Case test : {Case{0, 0}, Case{1, 0}, Case{1, 130 * kSoundMusicExtRate},
                            Case{0, 3 * kSoundMusicExtRate}}) {
        SCOPED_TRACE(testing::Message() << "mode " << test.mode << " from " << test.position);
        auto segment = musicSegment(test.mode, 5.0, 12.0);
        SoundRun<CSoundMusicExt> run(kSoundMusicExtRate);
        ASSERT_TRUE(run.start(*segment, 200 * kSoundMusicExtRate, test.position));
        // 20 s outlast the 7 s part, so mode 0 runs into its silence and mode 1 wraps at least
        // twice.
        const auto out = run.render(20 * kSoundMusicExtRate);
        std::size_t wrong = 0;
        for (std::size_t p = 0; 2 * p < out.size(); ++p) {
            const std::int64_t absolute = test.position + p;
            float expected = 0.0f;
            if (test.mode == 1)
                expected = source(trimStart + absolute % trimmed);
            else if (absolute < trimmed)
                expected = source(trimStart + absolute);
            // Counting the mismatches gives one failure instead of one per frame. The comparison
            // is exact, so a position off by one frame or a changed gain is not tolerated.
            wrong += out[2 * p] != expected;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(SoundMusicExtTest, SmoothLoopFadesTheEndIntoTheStartAndGoesOnWhereTheFadeLeftOff) {
    const std::int64_t trimStart = 2 * kSoundMusicExtRate;
    const std::int64_t trimmed = 8 * kSoundMusicExtRate;
    const std::int64_t fade = 3 * kSoundMusicExtRate;
    // The fade begins 8 - 3 = 5 s into the part, which is also the length of each later pass.
    const std::int64_t w = trimmed - fade;
    // Frame by frame: the first pass runs the whole part, later ones start after the fade.
    auto expected = [&](std::int64_t absolute) {
        // At 9 s, for example, played is 3 + (9 - 8) % 5 = 4 s into the part.
        std::int64_t played = absolute;
        if (absolute >= trimmed)
            played = fade + (absolute - trimmed) % (trimmed - fade);
        double value = source(trimStart + played);
        // Halfway through the fade, at 6.5 s, both readers count half and the incoming one is 1.5
        // s into the part. When the fade ends it has reached 3 s, hence the later passes start
        // there.
        if (played >= w) {
            const double c = static_cast<double>(played - w) / fade;
            value = value * (1.0 - c) + source(trimStart + played - w) * c;
        }
        return value;
    };
    auto segment = musicSegment(2, 2.0, 10.0);
    SoundRun<CSoundMusicExt> run(kSoundMusicExtRate);
    ASSERT_TRUE(run.start(*segment, 100 * kSoundMusicExtRate));
    // 30 s contain the first pass and the loop points at 8, 13, 18, 23 and 28 s.
    const auto out = run.render(30 * kSoundMusicExtRate);
    double worst = 0.0;
    for (std::size_t p = 0; 2 * p < out.size(); ++p)
        worst = std::max(worst, std::abs(out[2 * p] - expected(p)));
    EXPECT_LT(worst, 1e-6);
    // Across the loop point the part goes on from the fade's end with no jump.
    EXPECT_FLOAT_EQ(out[2 * trimmed], source(trimStart + fade));
}

TEST(SoundMusicExtTest, StartingInsideTheFadeSeeksTheIncomingReaderIntoThePart) {
    const std::int64_t trimStart = 2 * kSoundMusicExtRate;
    const std::int64_t trimmed = 8 * kSoundMusicExtRate;
    const std::int64_t fade = 3 * kSoundMusicExtRate;
    const std::int64_t w = trimmed - fade;
    auto segment = musicSegment(2, 2.0, 10.0);
    SoundRun<CSoundMusicExt> run(kSoundMusicExtRate);
    const std::int64_t played = w + kSoundMusicExtRate; // one second into the fade
    // This lies in the first pass, so the start position equals the position in the part, 6 s.
    ASSERT_TRUE(run.start(*segment, 100 * kSoundMusicExtRate, static_cast<unsigned>(played)));
    const auto out = run.render(10);
    // c is 8000 / 24000, a third: two thirds of file second 8 and one third of file second 3.
    const double c = static_cast<double>(played - w) / fade;
    const double expected =
        source(trimStart + played) * (1.0 - c) + source(trimStart + kSoundMusicExtRate) * c;
    EXPECT_NEAR(out[0], expected, 1e-6);
}

TEST(SoundMusicExtTest, ShortSmoothLoopHasNoFadeAndEmptyTrimsAreSilent) {
    {
        // A 4 s part in mode 2 must equal a plain repeat of its 32000 frames, sample for sample.
        auto segment = musicSegment(2, 0.0, 4.0);
        SoundRun<CSoundMusicExt> run(kSoundMusicExtRate);
        ASSERT_TRUE(run.start(*segment, 20 * kSoundMusicExtRate));
        const auto out = run.render(10 * kSoundMusicExtRate);
        std::size_t wrong = 0;
        for (std::size_t p = 0; 2 * p < out.size(); ++p)
            wrong += out[2 * p] != source(p % (4 * kSoundMusicExtRate));
        EXPECT_EQ(wrong, 0u);
    }
    struct Case {
        const char* name;
        std::string path;
        int mode;
        double trimStart;
        double trimEnd;
    };
    // The last case trims 0.00001 s, which is 0.08 of a frame at this rate and so leaves nothing
    // to play.
    for (const Case& test :
         {Case{"no file", "", 1, 0.0, 5.0}, Case{"zero frames", rampPath(), 1, 3.0, 3.0},
          Case{"end before start", rampPath(), 2, 9.0, 4.0},
          Case{"under one frame", rampPath(), 1, 3.0, 3.00001}}) {
        SCOPED_TRACE(test.name);
        auto segment = musicSegment(test.mode, test.trimStart, test.trimEnd);
        segment->path = test.path;
        SoundRun<CSoundMusicExt> run(kSoundMusicExtRate);
        // Starting 5 s in matters for the looping modes: a position taken modulo a part of zero
        // frames would divide by zero.
        ASSERT_TRUE(run.start(*segment, 10 * kSoundMusicExtRate, 5 * kSoundMusicExtRate));
        const auto out = run.render(kSoundMusicExtRate);
        EXPECT_FALSE(run.failed);
        // A single run of equal frames, together with a first sample of 0, means that the whole
        // output is silent.
        EXPECT_EQ(runsOf(out).size(), 1u);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(run.sound.getErrorText(), "");
    }
}

TEST(SoundMusicExtTest, AMissingFileFailsWithItsPath) {
    auto segment = musicSegment(2, 0.0, 10.0);
    segment->path = (scratch() / "missing song.mp3").string();
    SoundRun<CSoundMusicExt> run(kSoundMusicExtRate);
    EXPECT_FALSE(run.start(*segment, 10 * kSoundMusicExtRate));
    // The text is compared in full, blank line included, so a change of wording in the engine has
    // to be made here too.
    EXPECT_EQ(run.sound.getErrorText(),
              "Failed to open the external sound file: \n\n" + segment->path);
}
