#include "core/model/Graph.h"

#include <algorithm>
#include <cmath>

#include "core/model/Archive.h"

namespace {

constexpr int kSmoothingPasses = 4;

std::vector<CDPoint> cutCorners(const std::vector<CDPoint>& points) {
    std::vector<CDPoint> out;
    out.reserve(points.size() * 2);
    out.push_back(points.front());
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const CDPoint& a = points[k];
        const CDPoint& b = points[k + 1];
        out.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
        out.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
    }
    out.push_back(points.back());
    return out;
}

} // namespace

CGraph::CGraph() : points_{{0.0, 0.5}, {1.0, 0.5}} {}

double CGraph::evaluate(double t) const {
    if (!(t >= 0.0 && t <= 1.0))
        return 0.0;
    std::lock_guard guard(lock_);
    const std::vector<CDPoint>& list =
        (smooth_ != 0 && points_.size() > 2 && !smoothed_.empty()) ? smoothed_ : points_;
    if (list.size() < 2)
        return 0.0;
    std::size_t i = 1;
    while (i < list.size() && t > list[i].x)
        ++i;
    if (i == list.size())
        i = 1;
    const CDPoint& a = list[i - 1];
    const CDPoint& b = list[i];
    if (b.x == a.x)
        return a.y;
    return a.y + (t - a.x) / (b.x - a.x) * (b.y - a.y);
}

void CGraph::setConstant(double y) {
    std::lock_guard guard(lock_);
    smooth_ = 0;
    points_ = {{0.0, y}, {1.0, y}};
    smoothed_.clear();
}

void CGraph::reset() {
    setConstant(0.0);
}

void CGraph::insertPoint(const CDPoint& point) {
    std::lock_guard guard(lock_);
    auto at = points_.end();
    for (auto it = points_.begin() + 1; it != points_.end(); ++it) {
        if (it->x > point.x) {
            at = it;
            break;
        }
    }
    points_.insert(at, point);
    rebuildLocked();
}

void CGraph::removePoint(int index) {
    std::lock_guard guard(lock_);
    if (index <= 0 || index >= static_cast<int>(points_.size()) - 1)
        return;
    points_.erase(points_.begin() + index);
    if (points_.size() == 2) {
        smooth_ = 0;
        smoothed_.clear();
    }
    rebuildLocked();
}

void CGraph::movePoint(int index, double x, double y) {
    std::lock_guard guard(lock_);
    int count = static_cast<int>(points_.size());
    if (index < 0 || index >= count)
        return;
    CDPoint& point = points_[index];
    if (index > 0 && index < count - 1)
        point.x = std::clamp(x, points_[index - 1].x, points_[index + 1].x);
    point.y = y;
    rebuildLocked();
}

void CGraph::setPoint(int index, const CDPoint& point) {
    std::lock_guard guard(lock_);
    if (index < 0 || index >= static_cast<int>(points_.size()))
        return;
    points_[index] = point;
    rebuildLocked();
}

void CGraph::getPoint(int index, CDPoint& point) const {
    std::lock_guard guard(lock_);
    if (index >= 0 && index < static_cast<int>(points_.size()))
        point = points_[index];
}

int CGraph::getPointCount() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(points_.size());
}

std::vector<CDPoint> CGraph::getPoints() const {
    std::lock_guard guard(lock_);
    return points_;
}

int CGraph::getSmoothedCount() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(smoothed_.size());
}

void CGraph::setSmooth(bool smooth) {
    std::lock_guard guard(lock_);
    smooth_ = smooth ? 1 : 0;
    rebuildLocked();
}

bool CGraph::isFlat() const {
    std::lock_guard guard(lock_);
    return std::all_of(points_.begin(), points_.end(),
                       [&](const CDPoint& point) { return point.y == points_.front().y; });
}

bool CGraph::isSmooth() const {
    std::lock_guard guard(lock_);
    return smooth_ != 0;
}

void CGraph::copyFrom(const CGraph& other) {
    if (&other == this)
        return;
    std::scoped_lock guard(lock_, other.lock_);
    smooth_ = other.smooth_;
    points_ = other.points_;
    rebuildLocked();
}

void CGraph::rebuild() {
    std::lock_guard guard(lock_);
    rebuildLocked();
}

void CGraph::rebuildLocked() {
    smoothed_.clear();
    if (smooth_ == 0 || points_.size() <= 2)
        return;
    smoothed_ = points_;
    for (int pass = 0; pass < kSmoothingPasses; ++pass)
        smoothed_ = cutCorners(smoothed_);
}

void CGraph::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        std::lock_guard guard(lock_);
        ar << static_cast<std::int32_t>(smooth_) << static_cast<std::int32_t>(points_.size());
        for (const CDPoint& point : points_)
            ar << point.x << point.y;
        return;
    }
    std::int32_t smooth = ar.readInt32();
    int count = ar.readRecordCount(16);
    // The mixer evaluates every curve: fewer than two points or a number that is not
    // finite cannot be drawn or played.
    if (count < 2)
        CArchive::throwBadFormat();
    std::vector<CDPoint> points(count);
    for (CDPoint& point : points) {
        ar >> point.x >> point.y;
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            CArchive::throwBadFormat();
    }
    std::lock_guard guard(lock_);
    smooth_ = smooth;
    points_ = std::move(points);
    rebuildLocked();
}

void copyPointsToVector(const CGraph& graph, std::list<CDPoint>& out) {
    std::vector<CDPoint> points = graph.getPoints();
    out.assign(points.begin(), points.end());
}
