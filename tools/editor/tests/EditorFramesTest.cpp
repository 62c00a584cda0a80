#include "tools/editor/EditorFrames.h"

#include <gtest/gtest.h>

namespace {

// Fractions made from frame k as k / (N - 1) name frame k again, for every k of small files
// and for frames spread over the largest file the editor holds.
TEST(EditorFramesTest, AFractionMadeFromAFrameNamesThatFrame) {
    for (std::uint32_t n : {2u, 3u, 27u, 100u, 1000u, 44100u}) {
        for (std::uint32_t k = 0; k < n; ++k)
            ASSERT_EQ(editorFrameOf(editorFractionOf(k, n), n), k) << k << " of " << n;
    }
    const std::uint32_t largest = 167772160;
    for (std::uint32_t k = 0; k < largest; k += 9973)
        ASSERT_EQ(editorFrameOf(editorFractionOf(k, largest), largest), k) << k;
    EXPECT_EQ(editorFrameOf(1.0, largest), largest - 1);
}

TEST(EditorFramesTest, AOneFrameFileHasOnlyFractionZero) {
    EXPECT_EQ(editorFractionOf(0, 1), 0.0);
    EXPECT_EQ(editorFractionOf(5, 1), 0.0);
    EXPECT_EQ(editorFrameOf(1.0, 1), 0u);
    EXPECT_EQ(editorFrameOf(0.7, 0), 0u);
}

TEST(EditorFramesTest, TheCursorAtTheEndStandsAfterTheLastFrame) {
    EXPECT_EQ(editorInsertionPointOf(1.0, 100), 100u);
    EXPECT_EQ(editorInsertionPointOf(editorFractionOf(98, 100), 100), 98u);
    EXPECT_EQ(editorInsertionPointOf(0.0, 100), 0u);
    EXPECT_EQ(editorInsertionPointOf(1.0, 1), 1u);
}

TEST(EditorFramesTest, SamplesPackLeftLowAndRightHigh) {
    const std::uint32_t frame = editorFrame(-2, 32767);
    EXPECT_EQ(frame, 0x7ffffffeu);
    EXPECT_EQ(editorSample(frame, 0), -2);
    EXPECT_EQ(editorSample(frame, 1), 32767);
}

} // namespace
