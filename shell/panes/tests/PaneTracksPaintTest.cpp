#include "shell/panes/tests/TracksStage.h"

#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace {

using panetest::TracksStage;

// Near white: the tint in which fades and volume lines are drawn.
int tintedIn(TracksStage& stage, const CRect& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += stage.pixel(x, y).toHsl().lightness > 0.85f;
    }
    return count;
}

TEST(PaneTracksPaint, RowFillsFadesAndTheDropMark) {
    TracksStage stage;
    COrvenDoc& doc = stage.session();
    CTracks& tracks = doc.tracks;
    tracks.getTrack(TypeTrack::Voice).mute = true;
    tracks.getTrack(TypeTrack::Nature).solo = true;
    tracks.getTrack(TypeTrack::Noise).solo = true;
    // A cross-fade on the Nature row: the second block's fade-in is 80 pixels wide.
    const int nature = TypeTrack::Nature;
    CSegment& first = stage.add(nature, 0.125, 0.375);
    CSegment& second = stage.add(nature, 0.296875, 0.75);
    second.fadeInSeconds = first.fadeOutSeconds = (0.375 - 0.296875) * 1200;
    // Full volume draws its line along the top of the blocks.
    first.volume.setValue(100);
    second.volume.setValue(100);
    stage.pane.selectedTrack = nature;
    stage.pane.selectedSegment = 1;
    stage.moveTo(1300, 10); // away from every row and header

    struct Row {
        int track;
        CColor fill;
    };
    const Row rows[] = {
        {TypeTrack::Voice, CColor(100, 78, 50)}, // muted
        {TypeTrack::Music, CColor(100, 78, 50)}, // silenced by the solo tracks
        {nature, CColor(80)},                    // selected, solo
        {TypeTrack::Noise, CColor(60)},          // solo
    };
    for (const Row& row : rows) {
        const int top = stage.pane.rows().rowBounds(row.track).top;
        EXPECT_EQ(stage.pixel(1100, top + 3), row.fill) << row.track;
    }
    stage.pane.selectedTrack = TypeTrack::Tone;
    stage.pane.selectedSegment = -1;
    stage.pane.Invalidate(FALSE);
    EXPECT_EQ(stage.pixel(1100, stage.pane.rows().rowBounds(TypeTrack::Tone).top + 3),
              CColor(131, 103, 67));
    EXPECT_EQ(stage.pixel(1100, stage.pane.rows().rowBounds(nature).top + 3), CColor(60));

    // Both fade curves of the cross-fade lie in the overlap; the block's middle has none,
    // below the volume line at its top.
    const CRect block = stage.block(nature, 1);
    const CRect overlap(block.left + 3, block.top + 8, block.left + 78, block.bottom - 2);
    const CRect middle(block.left + 120, block.top + 8, block.left + 196, block.bottom - 2);
    EXPECT_GT(tintedIn(stage, overlap), 50);
    EXPECT_EQ(tintedIn(stage, middle), 0);

    // A dragged header shows where it drops, in the accent colour.
    const int dropRow = TypeTrack::Breathwork;
    const int dropTop = stage.pane.rows().rowBounds(dropRow).top;
    EXPECT_NE(stage.pixel(10, dropTop - 1), kUiAccentColor);
    stage.press(150, 8);
    stage.moveTo(150, dropTop + 20);
    EXPECT_EQ(stage.pixel(10, dropTop - 1), kUiAccentColor);
    EXPECT_EQ(stage.pixel(10, dropTop - 3), kUiAccentColor);
    EXPECT_NE(stage.pixel(10, dropTop + 2), kUiAccentColor);
    stage.host.release();
    EXPECT_NE(stage.pixel(10, dropTop - 1), kUiAccentColor);
}

} // namespace
