/*
 * Chooses the cursor and the drag mode from a snapshot of the pointer and the edit state. The
 * order of the tests is their priority: playback, then row and header edges, header buttons and
 * running drags, and only then the hovered block. The modes are those that dragSegmentTimes
 * switches on.
 */
#include "shell/panes/TracksCursorRule.h"

#include <algorithm>

int dragModeForTravel(double offset) {
    return offset == 0.0 ? DragMove : offset > 0.0 ? DragRightEdge : DragLeftEdge;
}

CTracksCursorChoice chooseTracksCursor(const CTracksPointer& p, int dragMode, int edgeZone) {
    CTracksCursorChoice choice;
    choice.dragMode = dragMode;
    const auto pick = [&](TracksCursor cursor, int mode) {
        choice.cursor = cursor;
        choice.dragMode = mode;
        return choice;
    };
    if (p.playing)
        return pick(p.hoverSegment != -1 ? TracksCursor::Hand : TracksCursor::Arrow, dragMode);
    if (p.onRowEdge || p.rowEdgeDrag)
        return pick(TracksCursor::SizeNS, dragMode);
    if (p.onHeaderEdge || p.headerEdgeDrag)
        return pick(TracksCursor::SizeWE, dragMode);
    if (p.onHeaderButton)
        return pick(TracksCursor::Hand, dragMode);
    if (p.trackDrag)
        return pick(TracksCursor::ClosedHand, dragMode);
    // Has to precede the mouseDown test, which would otherwise keep the given mode and ignore the
    // direction of travel.
    if (p.justCreated)
        return pick(TracksCursor::Move, dragModeForTravel(p.dragOffset));
    // During a drag the mode stays fixed, even when the pointer crosses another zone or block.
    if (p.mouseDown)
        return pick(TracksCursor::Move, dragMode);
    if (p.hoverSegment == -1)
        return choice;

    // A block too thin to grab is widened; narrow blocks get thinner edge zones.
    CRect rect = p.hoverRect;
    // With edgeZone 6 a block of 4 pixels is treated as 12 wide, and its zone becomes 12 / 3 = 4.
    rect.right = std::max(rect.right, rect.left + 2 * edgeZone);
    int zone = edgeZone;
    if (rect.Width() < 3 * zone)
        zone = rect.Width() / 3;
    if (p.x < rect.left || p.x >= rect.right)
        return choice;
    if (!p.hoverIsSelected)
        return pick(TracksCursor::Hand, DragMove);
    if (p.hoverIsFileBased)
        return pick(TracksCursor::Move, DragMove);
    // For a block from 0 to 12 with zone 4, x from 7 is the right edge, x up to 4 the left, and 5
    // and 6 move it.
    if (p.x >= rect.right - zone - 1)
        return pick(TracksCursor::RightEdge, DragRightEdge);
    if (p.x <= rect.left + zone)
        return pick(TracksCursor::LeftEdge, DragLeftEdge);
    return pick(TracksCursor::Move, DragMove);
}
