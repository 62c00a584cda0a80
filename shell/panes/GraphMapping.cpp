#include "shell/panes/GraphMapping.h"

#include <algorithm>
#include <cstdlib>

LaneColumns laneColumns(const GraphStrip& strip, double start, double end) {
    const int width = strip.right - strip.left;
    const int origin = strip.left - static_cast<int>(width * strip.viewStart * strip.zoom);
    return {origin + static_cast<int>(width * start * strip.zoom),
            origin + static_cast<int>(width * end * strip.zoom)};
}

LaneColumns visibleLaneColumns(const GraphStrip& strip, double start, double end) {
    const LaneColumns lane = laneColumns(strip, start, end);
    const int left = std::max(lane.start, strip.left);
    const int right = std::min(lane.end, strip.right);
    if (left >= right)
        return {0, 0};
    return {left, right};
}

POINT graphPointPixel(const CDPoint& point, LaneColumns lane, int top, int bottom) {
    return {lane.start + static_cast<int>((lane.end - lane.start) * point.x),
            bottom - static_cast<int>((bottom - top) * point.y)};
}

int hitGraphPoint(const std::vector<CDPoint>& points, LaneColumns lane, int top, int bottom,
                  POINT mouse, int radius) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const POINT at = graphPointPixel(points[i], lane, top, bottom);
        if (std::abs(at.x - mouse.x) <= radius && std::abs(at.y - mouse.y) <= radius)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<double> laneFractionAt(const GraphStrip& strip, int x, double start, double end) {
    // The hover maps the strip over one column less than its width.
    const int columns = strip.right - strip.left - 1;
    if (columns <= 0 || !(end > start))
        return std::nullopt;
    const double visible = static_cast<double>(x - strip.left) / columns;
    const double session = strip.viewStart + visible * (strip.viewEnd - strip.viewStart);
    return std::clamp((session - start) / (end - start), 0.0, 1.0);
}

std::optional<double> levelAt(int y, int top, int bottom) {
    if (bottom <= top)
        return std::nullopt;
    return 1.0 - static_cast<double>(y - top) / (bottom - top);
}
