#pragma once

// Where the curve editor puts a lane's points on screen and what a mouse position means
// on the lane: the same formulas for drawing, hit tests, presses and drags.

#include "core/model/Graph.h"
#include "platform/window/WinTypes.h"

#include <optional>
#include <vector>

// The content strip and the visible window of the session it shows.
struct GraphStrip {
    int left = 0;
    int right = 0;
    double viewStart = 0.0;
    double viewEnd = 1.0;
    double zoom = 1.0;
};

// A lane's span in pixels, not clipped to the strip.
struct LaneColumns {
    int start = 0;
    int end = 0;
};

LaneColumns laneColumns(const GraphStrip& strip, double start, double end);
// The part of the lane's columns inside the strip; 0, 0 when none is.
LaneColumns visibleLaneColumns(const GraphStrip& strip, double start, double end);
// The point's pixel on a lane between top and bottom.
POINT graphPointPixel(const CDPoint& point, LaneColumns lane, int top, int bottom);
// The first point within radius of mouse in both directions; -1 for none.
int hitGraphPoint(const std::vector<CDPoint>& points, LaneColumns lane, int top, int bottom,
                  POINT mouse, int radius);
// The mouse column as a fraction of the lane, limited to [0, 1] (0 left of the lane, 1
// right of it). None on a lane of no length or a strip of one column: no fraction there.
std::optional<double> laneFractionAt(const GraphStrip& strip, int x, double start, double end);
// The mouse row as a level, 1 at top and 0 at bottom, unlimited: a drag beyond the plot
// removes its point. None when the plot has no height.
std::optional<double> levelAt(int y, int top, int bottom);
