/*
 * Runs one table of pointer states through chooseTracksCursor and checks the cursor and the drag
 * mode it returns. Each row starts from a default CTracksPointer, lets its lambda set what
 * matters, and names the drag mode held before the call. Several rows set two conditions at once,
 * so the table fixes the precedence of the rules as well as their results: playback comes before
 * the row edge, the row edge before the header edge, and a header button before a track drag.
 */
#include "shell/panes/TracksCursorRule.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using C = TracksCursor;

// The hovered block spans x 100..200; edge zones of 6 pixels.
CTracksPointer overBlock(int x, bool selected) {
    CTracksPointer p;
    p.x = x;
    p.hoverSegment = 0;
    p.hoverIsSelected = selected;
    // The right side of the rectangle is exclusive, so the last pixel of the block is 199. With a
    // zone of 6 the rows expect the left zone to reach 100 + 6 = 106 and the right zone to begin
    // at 199 - 6 = 193; 192 already counts as the middle, and 200 is beside the block.
    p.hoverRect = CRect(100, 10, 200, 40);
    return p;
}

TEST(TracksCursorRule, TheFirstRuleThatAppliesChoosesCursorAndDragMode) {
    struct Case {
        const char* name;
        std::function<void(CTracksPointer&)> place;
        int modeBefore;
        C cursor;
        int mode;
    };
    // A row whose two modes differ shows the rule writing the mode. In rows for states unrelated
    // to a segment both are equal, because there the mode must come back as it was passed in.
    const Case cases[] = {
        {"nothing under the mouse", [](CTracksPointer&) {}, DragLeftEdge, C::Arrow, DragLeftEdge},
        {"playing over a segment",
         [](CTracksPointer& p) {
             // Position 150 on a selected segment would give DragMove when idle. Keeping
             // DragRightEdge shows that playback leaves the mode alone.
             p = overBlock(150, true);
             p.playing = true;
             p.onRowEdge = true;
         },
         DragRightEdge, C::Hand, DragRightEdge},
        {"playing over nothing, on the header edge",
         [](CTracksPointer& p) {
             p.playing = true;
             p.onHeaderEdge = true;
         },
         DragMove, C::Arrow, DragMove},
        {"row edge beats header edge",
         [](CTracksPointer& p) {
             p.onRowEdge = true;
             p.onHeaderEdge = true;
         },
         DragMove, C::SizeNS, DragMove},
        {"a row-edge drag off the edge", [](CTracksPointer& p) { p.rowEdgeDrag = true; }, DragMove,
         C::SizeNS, DragMove},
        {"header edge", [](CTracksPointer& p) { p.onHeaderEdge = true; }, DragMove, C::SizeWE,
         DragMove},
        {"a header-edge drag", [](CTracksPointer& p) { p.headerEdgeDrag = true; }, DragMove,
         C::SizeWE, DragMove},
        {"header button during a track drag",
         [](CTracksPointer& p) {
             p.onHeaderButton = true;
             p.trackDrag = true;
         },
         DragMove, C::Hand, DragMove},
        {"track drag", [](CTracksPointer& p) { p.trackDrag = true; }, DragMove, C::ClosedHand,
         DragMove},
        {"just created, no travel", [](CTracksPointer& p) { p.justCreated = p.mouseDown = true; },
         DragLeftEdge, C::Move, DragMove},
        {"just created, travel right",
         [](CTracksPointer& p) {
             // The sign of dragOffset picks the edge that follows the mouse: 0.01 gives the right
             // edge, -0.01 the left, and zero in the row above gives a plain move.
             p.justCreated = p.mouseDown = true;
             p.dragOffset = 0.01;
         },
         DragMove, C::Move, DragRightEdge},
        {"just created, travel left",
         [](CTracksPointer& p) {
             p.justCreated = p.mouseDown = true;
             p.dragOffset = -0.01;
         },
         DragMove, C::Move, DragLeftEdge},
        {"a drag keeps the mode of the press",
         [](CTracksPointer& p) {
             // 101 lies in the left zone, yet the held button keeps DragRightEdge, so a running
             // drag does not change its kind when the mouse crosses a zone.
             p = overBlock(101, true);
             p.mouseDown = true;
         },
         DragRightEdge, C::Move, DragRightEdge},
        {"an unselected segment", [](CTracksPointer& p) { p = overBlock(101, false); },
         DragLeftEdge, C::Hand, DragMove},
        {"selected, right edge", [](CTracksPointer& p) { p = overBlock(193, true); }, DragMove,
         C::RightEdge, DragRightEdge},
        {"selected, just inside the right zone",
         [](CTracksPointer& p) { p = overBlock(192, true); }, DragMove, C::Move, DragMove},
        {"selected, left edge", [](CTracksPointer& p) { p = overBlock(106, true); }, DragMove,
         C::LeftEdge, DragLeftEdge},
        {"selected, middle", [](CTracksPointer& p) { p = overBlock(150, true); }, DragLeftEdge,
         C::Move, DragMove},
        {"selected file segment at its edge",
         [](CTracksPointer& p) {
             // 199 is inside the right zone, but a file-based segment gets the move cursor and
             // DragMove there.
             p = overBlock(199, true);
             p.hoverIsFileBased = true;
         },
         DragRightEdge, C::Move, DragMove},
        {"beside the block", [](CTracksPointer& p) { p = overBlock(200, true); }, DragLeftEdge,
         C::Arrow, DragLeftEdge},
        // A block 3 wide is widened to 12 and its zones to 4.
        {"thin block, widened right edge",
         [](CTracksPointer& p) {
             // The block covers 100 to 102, so 107 hits it only after widening. The thin rows fit
             // a widening to the right, 100..112: the left zone reaches 100 + 4 = 104 and the
             // right one begins at 111 - 4 = 107.
             p = overBlock(107, true);
             p.hoverRect = CRect(100, 10, 103, 40);
         },
         DragMove, C::RightEdge, DragRightEdge},
        {"thin block, left zone",
         [](CTracksPointer& p) {
             p = overBlock(104, true);
             p.hoverRect = CRect(100, 10, 103, 40);
         },
         DragMove, C::LeftEdge, DragLeftEdge},
        {"thin block, between its zones",
         [](CTracksPointer& p) {
             p = overBlock(105, true);
             p.hoverRect = CRect(100, 10, 103, 40);
         },
         DragLeftEdge, C::Move, DragMove},
    };
    for (const Case& c : cases) {
        // A fresh pointer for each row keeps flags of one case out of the next.
        CTracksPointer p;
        c.place(p);
        const CTracksCursorChoice choice = chooseTracksCursor(p, c.modeBefore, 6);
        EXPECT_EQ(choice.cursor, c.cursor) << c.name;
        EXPECT_EQ(choice.dragMode, c.mode) << c.name;
    }
}

} // namespace
