#include "EditorTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::writeWav16;

// Quiet noise with a one-sample click, so that a column that skips frames misses it.
std::vector<std::uint32_t> noiseWithClick(std::uint32_t n, std::uint32_t at) {
    std::vector<std::uint32_t> frames(n);
    std::uint32_t x = 99;
    for (auto& frame : frames) {
        x = x * 1664525u + 1013904223u;
        frame = editorFrame(static_cast<std::int16_t>((x >> 16) % 201 - 100),
                            static_cast<std::int16_t>((x >> 8) % 201 - 100));
    }
    frames[at] = editorFrame(30000, -31000);
    return frames;
}

struct View {
    double start, end;
    int columns;
};

// Every column gives the exact extremes of the frames it stands for, with the column
// framing kept (columns start on multiples of their step), at zoom 1 and zoomed in to the
// maximum of 6 pixels per frame; the click shows in the column that holds it.
TEST(EditorColumnRangeTest, EveryColumnGivesTheExactExtremesOfItsFrames) {
    const std::uint32_t n = 300000, click = 123457;
    const auto frames = noiseWithClick(n, click);
    auto files = openEditor(writeFramesWav("click.wav", 44100, frames));
    ASSERT_TRUE(files);
    const double clickAt = editorFractionOf(click, n);
    const View views[] = {
        {0.0, 1.0, 1920},
        {0.0, 1.0, 7},
        {clickAt - 100.0 / (n - 1), clickAt + 219.0 / (n - 1), 1920},
        {0.9999, 1.0, 1000},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.columns);
        CEditorFileEntry& entry = files->currentFile();
        entry.viewStart = view.start;
        entry.viewEnd = view.end;
        const std::uint64_t firstVisible = editorFrameOf(view.start, n);
        const std::uint64_t span = editorFrameOf(view.end, n) - firstVisible + 1;
        const auto step = std::max<std::uint64_t>(
            1, static_cast<std::uint64_t>(std::floor(double(span) / view.columns + 0.5)));
        bool sawClick = false;
        for (int column = 0; column < view.columns; ++column) {
            const double x = double(column) / (view.columns - 1);
            std::uint64_t first =
                std::min(static_cast<std::uint64_t>(std::floor(span * x)) + firstVisible,
                         firstVisible + span - 1);
            first -= first % step;
            double min = 0, max = 0;
            for (int channel = 0; channel < 2; ++channel) {
                files->getColumnRange(view.columns, x, channel, min, max);
                const std::uint64_t last = std::min<std::uint64_t>(first + step - 1, n - 1);
                int lo = 32767, hi = -32768;
                for (std::uint64_t i = first; i <= last; ++i) {
                    lo = std::min<int>(lo, editorSample(frames[i], channel));
                    hi = std::max<int>(hi, editorSample(frames[i], channel));
                }
                ASSERT_EQ(min, std::max(lo / 32767.0, -1.0)) << column << " channel " << channel;
                ASSERT_EQ(max, std::min(hi / 32767.0, 1.0)) << column << " channel " << channel;
                if (first <= click && click <= last)
                    sawClick = sawClick || max == 30000 / 32767.0 || min == -31000 / 32767.0;
            }
        }
        if (view.start <= clickAt && clickAt <= view.end) {
            EXPECT_TRUE(sawClick);
        }
    }
}

// The extremes follow an edit from its first changed frame on.
TEST(EditorColumnRangeTest, TheExtremesFollowAnEdit) {
    const std::uint32_t n = 100000, click = 70001;
    auto files = openEditor(writeFramesWav("click-edit.wav", 44100, noiseWithClick(n, click)));
    ASSERT_TRUE(files);
    double min = 0, max = 0;
    files->getColumnRange(1, 0.0, 0, min, max);
    EXPECT_EQ(max, 30000 / 32767.0);
    CEditorFileEntry& entry = files->currentFile();
    entry.selectionStart = editorFractionOf(click - 10, n);
    entry.selectionEnd = editorFractionOf(click + 10, n);
    ASSERT_TRUE(files->cutSelection());
    files->getColumnRange(1, 0.0, 0, min, max);
    EXPECT_LE(max, 100 / 32767.0);
    ASSERT_TRUE(files->undoLast());
    files->getColumnRange(1, 0.0, 0, min, max);
    EXPECT_EQ(max, 30000 / 32767.0);
}

// The rightmost column draws the last frame; one frame: no column reads past it.
TEST(EditorColumnRangeTest, AOneFrameFileDrawsThatFrame) {
    auto files = openEditor(writeWav16("one-column.wav", 44100, 2, {16000, -8000}));
    ASSERT_TRUE(files);
    for (double x : {0.0, 0.5, 1.0}) {
        double min = 0, max = 0;
        files->getColumnRange(1920, x, 1, min, max);
        EXPECT_EQ(min, -8000 / 32767.0) << x;
        EXPECT_EQ(max, -8000 / 32767.0) << x;
    }
}

} // namespace
