/*
 * Checks leveling, which scales the selected frames until their highest peak lies at half of the
 * 16-bit range. Sine frames are written to a WAV, loaded through openEditor, leveled and read back
 * with framesOf, and peakOf measures the result. The cases are a channel that counts as silent, a
 * selection inside the file, and pure silence.
 */
#include "EditorTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The sides differ in speed and phase, so a channel copied from the other can be told from one
// that was only scaled.
std::vector<std::uint32_t> stereoSine(std::uint32_t n, double left, double right) {
    std::vector<std::uint32_t> frames(n);
    for (std::uint32_t i = 0; i < n; ++i)
        frames[i] = editorFrame(static_cast<std::int16_t>(left * std::sin(i * 0.05)),
                                static_cast<std::int16_t>(right * std::sin(i * 0.031 + 1)));
    return frames;
}

// Covers from up to but not including to; an empty range gives 0. Widening to int comes first
// because the magnitude of -32768 does not fit 16 bits.
int peakOf(const std::vector<std::uint32_t>& frames, std::size_t from, std::size_t to,
           int channel) {
    int peak = 0;
    for (std::size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(int{editorSample(frames[i], channel)}));
    return peak;
}

// A channel silent where the other sounds takes the other's samples, then the peak of the
// whole file is brought to half scale.
TEST(EditorLevelTest, ASilentChannelTakesTheOtherThenThePeakIsHalfScale) {
    struct Case {
        std::string name;
        double left, right;
    };
    // The left amplitude of 50 beside 9000 still counts as silent, so silence here does not mean
    // exact zeros.
    const Case cases[] = {{"right-silent.wav", 8000, 0}, {"left-silent.wav", 50, 9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto files = openEditor(writeFramesWav(c.name, 44100, stereoSine(4000, c.left, c.right)));
        ASSERT_TRUE(files);
        ASSERT_TRUE(files->levelSelection());
        const auto frames = framesOf(*files);
        for (std::uint32_t frame : frames)
            ASSERT_EQ(editorSample(frame, 0), editorSample(frame, 1));
        EXPECT_NEAR(peakOf(frames, 0, frames.size(), 0), 16383, 1);
        EXPECT_EQ(files->currentFile().selectionStart, 0.0);
        EXPECT_EQ(files->currentFile().selectionEnd, 1.0) << "the whole file was leveled";
    }
}

// Two sounding channels stay apart; only the selected frames change.
TEST(EditorLevelTest, OnlyTheSelectionIsBroughtToHalfScale) {
    const auto original = stereoSine(4000, 3000, 6000);
    auto files = openEditor(writeFramesWav("stereo.wav", 44100, original));
    ASSERT_TRUE(files);
    files->currentFile().selectionStart = editorFractionOf(1000, 4000);
    files->currentFile().selectionEnd = editorFractionOf(2999, 4000);
    ASSERT_TRUE(files->levelSelection());
    const auto frames = framesOf(*files);
    EXPECT_EQ(std::vector(frames.begin(), frames.begin() + 1000),
              std::vector(original.begin(), original.begin() + 1000));
    EXPECT_EQ(std::vector(frames.begin() + 3000, frames.end()),
              std::vector(original.begin() + 3000, original.end()));
    EXPECT_NEAR(std::max(peakOf(frames, 1000, 3000, 0), peakOf(frames, 1000, 3000, 1)), 16383, 1);
    // One factor, taken from the louder side, serves both. The right peaks at 5999, giving about
    // 2.731, so the left sample -1163 at frame 1500 becomes -3176, cut toward zero.
    const double factor =
        16383.5 / std::max(peakOf(original, 1000, 3000, 0), peakOf(original, 1000, 3000, 1));
    EXPECT_EQ(editorSample(frames[1500], 0),
              static_cast<std::int16_t>(std::trunc(editorSample(original[1500], 0) * factor)));
    EXPECT_NE(editorSample(frames[1500], 0), editorSample(frames[1500], 1));
}

// With a peak of 0 there is no factor to form; leveling must still report success.
TEST(EditorLevelTest, SilenceStaysSilence) {
    auto files = openEditor(writeFramesWav("silence.wav", 44100, std::vector<std::uint32_t>(500)));
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->levelSelection());
    EXPECT_EQ(framesOf(*files), std::vector<std::uint32_t>(500));
}

} // namespace
