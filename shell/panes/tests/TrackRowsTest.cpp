#include "shell/panes/TrackRows.h"

#include <gtest/gtest.h>

namespace {

// Seven rows of 65 pixels in a strip 260 high: four rows fit, so the last scroll position
// shows rows 3 to 6.
CTrackRows sevenRows(double position) {
    CTrackRows rows;
    rows.header = CRect(0, 0, 200, 260);
    rows.content = CRect(200, 0, 1224, 260);
    rows.count = 7;
    rows.rowHeight = 65;
    rows.position = position;
    return rows;
}

TEST(TrackRows, RowBoundsAtTheTopHalfWayAndTheEnd) {
    struct Case {
        double position;
        int track;
        int top, bottom;
        bool visible;
    };
    const double end = sevenRows(0).positionForFirstRow(1e9);
    ASSERT_DOUBLE_EQ(end, 3.0 / 7.0);
    const Case cases[] = {
        {0.0, 0, 0, 65, true},
        {0.0, 3, 195, 260, true},
        {0.0, 4, 260, 325, true}, // its top touches the strip's bottom
        {0.0, 5, 325, 390, false},
        // Offset 227.5: tops and bottoms truncate towards zero.
        {0.5, 2, -97, -32, false},
        {0.5, 3, -32, 32, true},
        {0.5, 6, 162, 227, true},
        {end, 2, -65, 0, true},
        {end, 3, 0, 65, true},
        {end, 6, 195, 260, true},
        // A dragged header may drop below the last row.
        {end, 7, 260, 325, true},
    };
    for (const Case& c : cases) {
        const CTrackRows::Bounds b = sevenRows(c.position).rowBounds(c.track);
        EXPECT_EQ(b.top, c.top) << c.position << " row " << c.track;
        EXPECT_EQ(b.bottom, c.bottom) << c.position << " row " << c.track;
        EXPECT_EQ(b.visible, c.visible) << c.position << " row " << c.track;
    }
}

TEST(TrackRows, RowUnderTheMouseAndTheDropTarget) {
    const CTrackRows top = sevenRows(0.0);
    // A y on the border of two rows belongs to the upper one.
    EXPECT_EQ(top.rowAt(65), 0);
    EXPECT_EQ(top.rowAt(66), 1);
    EXPECT_EQ(top.rowAt(-1), -1);
    const CTrackRows half = sevenRows(0.5);
    EXPECT_EQ(half.rowAt(0), 3);
    EXPECT_EQ(half.rowAt(90), 4);
    EXPECT_EQ(top.dropTarget(64), 0);
    EXPECT_EQ(top.dropTarget(65), 1);
    // Scrolled by 3.5 rows the drop target counts from the first row, fraction included.
    EXPECT_EQ(half.dropTarget(10), 3);
    EXPECT_EQ(half.dropTarget(40), 3);
    EXPECT_EQ(half.dropTarget(65), 4);
}

TEST(TrackRows, SegmentBlocksAtZoomOneAndEight) {
    struct Case {
        double zoom, viewStart, start, end;
        int track;
        CRect rect;
    };
    // A row of 65 leaves int(66 x 0.2) = 13 pixels free above and below the block.
    const Case cases[] = {
        {1, 0, 0.25, 0.5, 0, CRect(456, 13, 712, 52)},
        {1, 0, 0.5, 0.25, 1, CRect(456, 78, 712, 117)}, // the smaller x is the left
        {8, 0.25, 0.25, 0.375, 0, CRect(200, 13, 1224, 52)},
        {8, 0.25, 0.125, 0.25, 0, CRect(-824, 13, 200, 52)},
        {8, 0.5, 0.25, 0.375, 2, CRect(-1848, 143, -824, 182)},
    };
    for (const Case& c : cases) {
        CTrackRows rows = sevenRows(0.0);
        rows.zoom = c.zoom;
        rows.viewStart = c.viewStart;
        EXPECT_EQ(rows.segmentRect(c.start, c.end, c.track), c.rect) << c.zoom << " " << c.start;
        EXPECT_DOUBLE_EQ(rows.sessionWidth(), 1024 * c.zoom);
    }
}

TEST(TrackRows, WithoutTracksThePositionStaysZero) {
    CTrackRows rows = sevenRows(0.0);
    rows.count = 0;
    for (const double first : {-1.0, 0.0, 1.0, 5.0}) {
        const double position = rows.positionForFirstRow(first);
        EXPECT_EQ(position, 0.0) << first;
    }
    EXPECT_EQ(rows.visibleRows(), 0.0);
    EXPECT_EQ(rows.rowAt(10), -1);
}

} // namespace
