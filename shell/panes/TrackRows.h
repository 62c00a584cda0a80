#pragma once

#include "platform/window/WinTypes.h"

// Where the rows of the tracks pane and their segment blocks lie, from plain numbers: the
// pane's strips, the visible time window, the track count, the row height and the row
// scroll position (the first visible row divided by the count).
struct CTrackRows {
    CRect header;  // the left strip, where the track headers are
    CRect content; // the time strip
    double zoom = 1.0;
    double viewStart = 0.0;
    int count = 0;
    int rowHeight = 0;
    double position = 0.0;

    struct Bounds {
        int top = 0;
        int bottom = 0;
        bool visible = false;
    };

    // The pixel width that the whole session would have.
    double sessionWidth() const { return content.Width() * zoom; }
    // Rows that fit the strip, never more than there are.
    double visibleRows() const;
    double firstRow() const { return position * count; }
    // Row count is a valid row here: a dragged header may drop below the last track.
    Bounds rowBounds(int track) const;
    // The block of [start, end] on a row, a fifth of the row free above and below.
    CRect segmentRect(double start, double end, int track) const;
    // The first visible row whose top <= y <= bottom; -1 for none.
    int rowAt(int y) const;
    // The bottom of the last row; the header edge ends there.
    int lastRowBottom() const;
    // The row before which a dragged header drops at y.
    int dropTarget(int y) const;
    // The scroll position that shows first (clamped) as the first row.
    double positionForFirstRow(double first) const;
};
