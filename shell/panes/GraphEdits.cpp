#include "shell/panes/GraphEdits.h"

#include <algorithm>
#include <numeric>

std::vector<CDPoint> doublePoints(const std::vector<CDPoint>& points,
                                  const std::function<double()>& random01) {
    std::vector<CDPoint> out;
    out.reserve(points.size() * 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            const CDPoint& a = points[i - 1];
            const CDPoint& b = points[i];
            const bool up = random01() < 0.5;
            const double step = 0.125 + 0.375 * random01();
            double y = (a.y + b.y) / 2 + (up ? step : -step);
            if (y < 0)
                y = -y;
            else if (y > 1)
                y = 2 - y;
            out.push_back({(a.x + b.x) / 2, std::clamp(y, 0.0, 1.0)});
        }
        out.push_back(points[i]);
    }
    return out;
}

std::vector<CDPoint> halvePoints(const std::vector<CDPoint>& points) {
    std::vector<CDPoint> out = points;
    // As removing at 1, 2, 3, ... while the index is below the count: the last never goes.
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    return out;
}

std::vector<CDPoint> mirrorPoints(const std::vector<CDPoint>& points) {
    std::vector<CDPoint> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CDPoint& from = points[points.size() - 1 - i];
        out[i] = {1.0 - from.x, from.y};
    }
    return out;
}

std::vector<CDPoint> flipPoints(const std::vector<CDPoint>& points) {
    std::vector<CDPoint> out = points;
    for (CDPoint& point : out)
        point.y = 1.0 - point.y;
    return out;
}

double meanLevel(const std::vector<CDPoint>& points) {
    if (points.empty())
        return 0.0;
    return std::accumulate(points.begin(), points.end(), 0.0,
                           [](double sum, const CDPoint& point) { return sum + point.y; }) /
           static_cast<double>(points.size());
}

double peakLevel(const std::vector<CDPoint>& points) {
    double peak = 0.0;
    for (const CDPoint& point : points)
        peak = std::max(peak, point.y);
    return peak;
}

std::vector<CDPoint> scalePoints(const std::vector<CDPoint>& points, double level) {
    const double peak = peakLevel(points);
    std::vector<CDPoint> out = points;
    for (CDPoint& point : out)
        point.y = peak == 0.0 ? level : point.y / peak * level;
    return out;
}
