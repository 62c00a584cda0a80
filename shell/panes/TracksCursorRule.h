#pragma once

#include "platform/window/WinTypes.h"

// The cursors of the tracks pane.
enum class TracksCursor { Arrow, Hand, ClosedHand, LeftEdge, RightEdge, Move, SizeNS, SizeWE };

// How a segment drag changes its segment.
enum TracksDragMode : int { DragLeftEdge = 0, DragRightEdge = 1, DragMove = 2 };

// What the cursor choice looks at: the pointer's place and the pane's edit state.
struct CTracksPointer {
    bool playing = false;
    int x = 0;
    int hoverSegment = -1;
    bool hoverIsSelected = false;
    bool hoverIsFileBased = false;
    CRect hoverRect; // the hovered segment's block
    bool onRowEdge = false;
    bool onHeaderEdge = false;
    bool onHeaderButton = false; // a button of a visible row's header
    bool rowEdgeDrag = false;
    bool headerEdgeDrag = false;
    bool trackDrag = false;
    bool justCreated = false;
    bool mouseDown = false;
    double dragOffset = 0.0; // travel since the press, as a session fraction
};

struct CTracksCursorChoice {
    TracksCursor cursor = TracksCursor::Arrow;
    int dragMode = DragMove;
};

// A segment made by the press follows the first travel: none moves it, to the right its
// right edge, to the left its left edge.
int dragModeForTravel(double offset);

// The first rule that applies; dragMode is the one given unless a rule chooses another.
// edgeZone is int(6 s) pixels.
CTracksCursorChoice chooseTracksCursor(const CTracksPointer& pointer, int dragMode, int edgeZone);
