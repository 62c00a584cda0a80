/*
 * Converts between rows, session times and pixels for the tracks pane. rowBounds is the base:
 * segmentRect, rowAt and lastRowBottom take their vertical places from it. The scroll position is
 * a fraction of the track count, so position times count is the first row, and positionForFirstRow
 * makes the way back.
 */
#include "shell/panes/TrackRows.h"

#include <algorithm>

double CTrackRows::visibleRows() const {
    if (rowHeight <= 0)
        return count;
    // Part rows count: 500 pixels with rows of 80 give 6.25.
    return std::min(static_cast<double>(count), static_cast<double>(content.Height()) / rowHeight);
}

CTrackRows::Bounds CTrackRows::rowBounds(int track) const {
    const double h = rowHeight;
    // With 10 tracks, position 0.2 and rows of 80 the offset is 160, so track 3 spans 80 to 160.
    const double offset = count * position * h;
    const double top = track * h - offset;
    Bounds bounds;
    bounds.top = static_cast<int>(top);
    bounds.bottom = static_cast<int>(top + h);
    // Both comparisons include equality, so a row that just touches the strip's edge counts as
    // visible.
    bounds.visible =
        track >= 0 && track * h + h >= offset && track * h <= offset + h * visibleRows();
    return bounds;
}

CRect CTrackRows::segmentRect(double start, double end, int track) const {
    const double width = content.Width();
    // The origin is rounded once for all blocks, so equal times land on the same pixel. With a
    // width of 1000, viewStart 0.25 and zoom 2 it is left - 500, and a start of 0.3 falls at left
    // + 100.
    const int x0 = content.left - static_cast<int>(width * viewStart * zoom);
    const int a = x0 + static_cast<int>(width * start * zoom);
    const int b = x0 + static_cast<int>(width * end * zoom);
    const Bounds row = rowBounds(track);
    const int free = static_cast<int>((row.bottom - row.top + 1) * 0.2);
    return CRect(std::min(a, b), row.top + free, std::max(a, b), row.bottom - free);
}

int CTrackRows::rowAt(int y) const {
    for (int i = 0; i < count; ++i) {
        const Bounds row = rowBounds(i);
        if (row.visible && row.top <= y && y <= row.bottom)
            return i;
    }
    return -1;
}

int CTrackRows::lastRowBottom() const {
    // Without tracks this asks for row -1, whose bottom is 0.
    return rowBounds(count - 1).bottom;
}

int CTrackRows::dropTarget(int y) const {
    if (rowHeight <= 0)
        return -1;
    return static_cast<int>((y - header.top) / rowHeight + count * position);
}

double CTrackRows::positionForFirstRow(double first) const {
    // Without tracks there is nothing to scroll: 0, never 0 / 0.
    if (count <= 0)
        return 0.0;
    // visibleRows never exceeds count, which keeps the clamp's range valid. With 10 tracks and
    // 6.25 visible, first stops at 3.75 and the position at 0.375.
    return std::clamp(first, 0.0, count - visibleRows()) / count;
}
