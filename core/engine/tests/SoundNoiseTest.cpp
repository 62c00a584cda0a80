/*
 * Exports noise segments through the mixer and examines the result as a spectrum or sample by
 * sample. addNoise sets up a track with one segment, which a test may still adjust before
 * rendering. The expected mix is rebuilt from the same clips and an effects chain, and the filter
 * is measured as the difference between two renders. The last test takes the clips away and
 * follows the export block by block.
 */
#include "core/engine/SoundNoise.h"

#include "MixerTestSession.h"
#include "core/engine/EffectsChain.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using testsupport::bandLevelDb;
using testsupport::powerSpectrum;
using testsupport::slopeDbPerOctave;

namespace {

// The reference points into the session, so it may be used only while the session exists, and
// changes belong before the render.
CSegmentNoise& addNoise(CMixerTestSession& session, double seconds, int colour, double smoothness) {
    const int track = session.addTrack(TypeTrack::Noise);
    auto& noise = session.addSegment<CSegmentNoise>(track, 0.0, seconds);
    noise.colour = colour;
    noise.smoothness.setValue(smoothness);
    return noise;
}

} // namespace

TEST(SoundNoiseTest, ColoursHaveTheirSpectralSlopes) {
    struct Case {
        int colour;
        double slope;
    };
    // The slopes in dB per octave are those of white, pink and brown noise, for colours 2, 1 and
    // 0.
    for (const Case& test : {Case{2, 0.0}, Case{1, -3.0}, Case{0, -6.0}}) {
        SCOPED_TRACE(test.colour);
        CMixerTestSession session;
        addNoise(session, 10.0, test.colour, 0.0);
        const std::vector<float> frames = session.render();
        // Both channels are measured, as each carries its own samples of the clip.
        for (int which = 0; which < 2; ++which) {
            const auto power = powerSpectrum(channelOf(frames, which, 0, 10 * 44100));
            // 50 to 5000 Hz span about 6.6 octaves, so the tolerance allows some 3.3 dB over the
            // whole range.
            EXPECT_NEAR(slopeDbPerOctave(power, 50.0, 5000.0), test.slope, 0.5) << which;
        }
    }
}

TEST(SoundNoiseTest, SmoothnessCrossFadesTheColourAndTheSmoothClip) {
    const unsigned rate = 44100;
    // The clips are fetched with the paths and the rate the sound uses, so the expected samples
    // start from the same data.
    const auto colour = CSoundClip::get(CSoundNoise::getColourClipPath(1), rate);
    const auto smooth = CSoundClip::get(CSoundNoise::getSmoothClipPath(), rate);
    ASSERT_TRUE(colour && smooth);
    for (double smoothness : {0.0, 30.0, 100.0}) {
        SCOPED_TRACE(smoothness);
        CMixerTestSession session;
        addNoise(session, 3.0, 1, smoothness);
        const std::vector<float> frames = session.render();
        // The clips from their first frame at Volume 50 %, through a lane chain whose
        // noise filter is flat (Filter 0).
        const std::size_t count = 3 * rate;
        std::vector<float> expected(2 * count);
        // At smoothness 30, s is 0.3 and a sample is 0.5 * (0.7 * colour + 0.3 * smooth). The ends
        // 0 and 100 leave one clip alone.
        const double s = smoothness / 100.0;
        for (std::size_t i = 0; i < count; ++i) {
            for (int c = 0; c < 2; ++c) {
                expected[2 * i + c] = static_cast<float>(
                    0.5 * (colour->frame(i)[c] * (1.0 - s) + smooth->frame(i)[c] * s));
            }
        }
        CEffectsChain chain;
        ASSERT_TRUE(chain.init(rate));
        ASSERT_TRUE(chain.addNoiseFilter());
        chain.setNoiseFilter(0.0, 1000.0, 0.5);
        // The chain works in place and carries its filter state from call to call, so the blocks
        // must follow in order. The last one is cut to the frames left.
        for (std::size_t start = 0; start < count; start += kMixerBlockFrames) {
            const auto n =
                static_cast<unsigned>(std::min<std::size_t>(kMixerBlockFrames, count - start));
            chain.process(expected.data() + 2 * start, n);
        }
        double largest = 0.0;
        for (std::size_t i = 0; i < 2 * count; ++i) {
            // Only the segment's own frames are compared; the export may be longer. The cast keeps
            // the subtraction in double.
            largest = std::max(largest, std::abs(double(frames[i]) - expected[i]));
        }
        EXPECT_LT(largest, 1e-6);
    }
}

TEST(SoundNoiseTest, NoiseFilterBoostsTheBandAroundItsCentre) {
    auto render = [](double filter) {
        CMixerTestSession session;
        // Colour 2 has a flat spectrum and so gives each band enough energy to measure.
        CSegmentNoise& noise = addNoise(session, 10.0, 2, 0.0);
        noise.filter.setValue(filter);
        noise.frequency.setValue(1000.0);
        noise.sharpness.setValue(50.0); // 7 semitones
        return powerSpectrum(channelOf(session.render(), 0, 0, 10 * 44100));
    };
    const auto flat = render(0.0);
    const auto boosted = render(100.0);
    // Subtracting the unfiltered render cancels the noise's own irregularities and leaves the
    // filter's gain, 15 dB at full setting.
    EXPECT_NEAR(bandLevelDb(boosted, 990, 1010) - bandLevelDb(flat, 990, 1010), 15.0, 0.5);
    // Half the gain in dB at the band's edges, 3.5 semitones away.
    const double edge = 1000.0 * std::pow(2.0, 3.5 / 12.0);
    // The edge is at about 1224 Hz. The tolerance is wider here because the gain changes steeply
    // across the measured 20 Hz.
    EXPECT_NEAR(bandLevelDb(boosted, edge - 10, edge + 10) -
                    bandLevelDb(flat, edge - 10, edge + 10),
                7.5, 1.0);
    // More than two octaves above the centre the filter must have no noticeable effect.
    EXPECT_NEAR(bandLevelDb(boosted, 6000, 8000) - bandLevelDb(flat, 6000, 8000), 0.0, 0.2);
}

TEST(SoundNoiseTest, MissingClipsFailTheSegmentAtItsStart) {
    // Points the data folder at one without the clips. This has to happen before the mixer starts
    // looking for them.
    const testsupport::ScopedVariable data("ORVEN_DATA_DIR",
                                           testsupport::scratchFolder("no-internals").string());

    CMixerTestSession session;
    const int tone = session.addTrack(TypeTrack::Tone);
    // The tone starts before the noise and would outlast it, so it shows where the mix falls
    // silent.
    session.addTone(tone, 0.0, 4.0, 441.0);
    const int track = session.addTrack(TypeTrack::Noise);
    session.addSegment<CSegmentNoise>(track, 1.0, 3.0);
    CAudioMixer mixer;
    // The mixer is driven directly, since the error state has to be looked at after each block.
    ASSERT_TRUE(mixer.startExport(session.params()));
    std::vector<float> block(2 * kMixerBlockFrames);
    std::vector<float> frames;
    bool failedAt = false;
    // A count of 0 ends the export. The noise begins at frame 44100, in the fifth block of 10000,
    // so the error appears when 50000 frames are collected.
    while (unsigned count = mixer.pullBlock(block.data(), 10000)) {
        frames.insert(frames.end(), block.begin(), block.begin() + 2 * count);
        // The flag restricts the check to the first block with an error, as the error state may
        // persist.
        if (mixer.hasError() && !failedAt) {
            failedAt = true;
            // The block in which the segment failed is silent, and so is the rest.
            EXPECT_EQ(frames.size() / 2, 50000u);
        }
    }
    mixer.stopExport();
    EXPECT_TRUE(failedAt);
    ASSERT_EQ(session.errors.size(), 1u);
    EXPECT_EQ(session.errors[0], "Failed to open the smooth noise sound file.");
    EXPECT_GT(testsupport::rms(channelOf(frames, 0, 0, 40000)), 0.01);
    // Silence starts at frame 40000, ahead of the noise itself, because the whole failing block is
    // dropped.
    EXPECT_EQ(testsupport::rms(channelOf(frames, 0, 40000, frames.size() / 2)), 0.0);
}
