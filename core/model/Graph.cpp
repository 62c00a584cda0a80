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

CDPoint limitGraphPoint(const CDPoint& point) {
    return {std::clamp(point.x, 0.0, 1.0), std::clamp(point.y, 0.0, kMaxGraphLevel)};
}

// The version current while it lives stays valid: the reader is counted before it takes
// the pointer, and a writer refills or frees replaced versions only when it counts no
// reader after they were replaced (a reader counted later takes the current one). All
// four steps are sequentially consistent, which that argument needs.
class CGraph::Reading {
public:
    explicit Reading(const CGraph& graph) : graph_(graph) {
        graph_.readers_.fetch_add(1);
        version_ = graph_.current_.load();
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading() { graph_.readers_.fetch_sub(1); }

    const Version& operator*() const { return *version_; }
    const Version* operator->() const { return version_; }

private:
    const CGraph& graph_;
    const Version* version_ = nullptr;
};

CGraph::CGraph() : current_(&unedited()) {}

CGraph::~CGraph() = default;

const CGraph::Version& CGraph::unedited() {
    static const Version version{.smooth = 0, .points = {{0.0, 0.5}, {1.0, 0.5}}, .smoothed = {}};
    return version;
}

double CGraph::valueAt(const Version& version, double t) {
    if (!(t >= 0.0 && t <= 1.0))
        return 0.0;
    const std::vector<CDPoint>& list =
        (version.smooth != 0 && version.points.size() > 2 && !version.smoothed.empty())
            ? version.smoothed
            : version.points;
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
    // Points out of time order would extrapolate, far beyond both levels.
    const double along = std::clamp((t - a.x) / (b.x - a.x), 0.0, 1.0);
    return a.y + along * (b.y - a.y);
}

double CGraph::evaluate(double t) const {
    Reading version(*this);
    return valueAt(*version, t);
}

void CGraph::evaluateMany(const double* t, double* values, std::size_t count) const {
    Reading version(*this);
    for (std::size_t k = 0; k < count; ++k)
        values[k] = valueAt(*version, t[k]);
}

bool CGraph::inUse(const Version& version) const {
    return &version == current_.load() ||
           std::find(retired_.begin(), retired_.end(), &version) != retired_.end();
}

CGraph::Version& CGraph::unused() {
    if (readers_.load() == 0)
        reclaim();
    for (Version& version : own_)
        if (!inUse(version))
            return version;
    for (const std::unique_ptr<Version>& version : extra_)
        if (!inUse(*version))
            return *version;
    return *extra_.emplace_back(std::make_unique<Version>());
}

void CGraph::reclaim() {
    // Loading sets every curve of a session several times: mostly nothing to do.
    if (retired_.empty() && extra_.empty())
        return;
    retired_.clear();
    const Version* current = current_.load();
    std::erase_if(
        extra_, [&](const std::unique_ptr<Version>& version) { return version.get() != current; });
}

template <typename Fill> void CGraph::fill(Fill change) {
    std::lock_guard guard(writeLock_);
    Version& next = unused();
    if (change(next))
        publish(next);
}

template <typename Change> void CGraph::edit(Change change) {
    fill([&](Version& next) {
        // Only writers store current_, and they hold the lock.
        const Version& now = *current_.load();
        next.smooth = now.smooth;
        next.points = now.points;
        return change(next);
    });
}

void CGraph::publish(Version& next) {
    next.smoothed.clear();
    if (next.smooth != 0 && next.points.size() > 2) {
        next.smoothed = next.points;
        for (int pass = 0; pass < kSmoothingPasses; ++pass)
            next.smoothed = cutCorners(next.smoothed);
    }
    const Version* previous = current_.exchange(&next);
    if (readers_.load() == 0)
        reclaim();
    else if (previous != &unedited())
        retired_.push_back(previous);
}

void CGraph::setConstant(double y) {
    y = std::clamp(y, 0.0, kMaxGraphLevel);
    fill([&](Version& next) {
        const std::vector<CDPoint>& now = current_.load()->points;
        if (current_.load()->smooth == 0 && now.size() == 2 && now[0] == CDPoint{0.0, y} &&
            now[1] == CDPoint{1.0, y})
            return false;
        next.smooth = 0;
        next.points.assign({{0.0, y}, {1.0, y}});
        return true;
    });
}

void CGraph::reset() {
    setConstant(0.0);
}

void CGraph::insertPoint(const CDPoint& point) {
    edit([&](Version& next) {
        auto at = std::find_if(next.points.begin() + 1, next.points.end(),
                               [&](const CDPoint& p) { return p.x > point.x; });
        next.points.insert(at, limitGraphPoint(point));
        return true;
    });
}

void CGraph::removePoint(int index) {
    edit([&](Version& next) {
        if (index <= 0 || index >= static_cast<int>(next.points.size()) - 1)
            return false;
        next.points.erase(next.points.begin() + index);
        if (next.points.size() == 2)
            next.smooth = 0;
        return true;
    });
}

void CGraph::movePoint(int index, double x, double y) {
    edit([&](Version& next) {
        std::vector<CDPoint>& points = next.points;
        int count = static_cast<int>(points.size());
        if (index < 0 || index >= count)
            return false;
        CDPoint& point = points[index];
        if (index > 0 && index < count - 1)
            point.x = std::clamp(x, points[index - 1].x, points[index + 1].x);
        point.y = std::clamp(y, 0.0, kMaxGraphLevel);
        return true;
    });
}

void CGraph::setPoint(int index, const CDPoint& point) {
    edit([&](Version& next) {
        if (index < 0 || index >= static_cast<int>(next.points.size()))
            return false;
        next.points[index] = limitGraphPoint(point);
        return true;
    });
}

bool CGraph::setPoints(const std::vector<CDPoint>& points) {
    const int count = static_cast<int>(points.size());
    if (count < 2 || count > kMaxGraphPoints ||
        !std::all_of(points.begin(), points.end(), [](const CDPoint& point) {
            return std::isfinite(point.x) && std::isfinite(point.y);
        }))
        return false;
    edit([&](Version& next) {
        next.points.resize(points.size());
        std::transform(points.begin(), points.end(), next.points.begin(), limitGraphPoint);
        if (next.points.size() == 2)
            next.smooth = 0;
        return true;
    });
    return true;
}

void CGraph::getPoint(int index, CDPoint& point) const {
    Reading version(*this);
    if (index >= 0 && index < static_cast<int>(version->points.size()))
        point = version->points[index];
}

int CGraph::getPointCount() const {
    Reading version(*this);
    return static_cast<int>(version->points.size());
}

std::vector<CDPoint> CGraph::getPoints() const {
    Reading version(*this);
    return version->points;
}

int CGraph::getSmoothedCount() const {
    Reading version(*this);
    return static_cast<int>(version->smoothed.size());
}

std::vector<CDPoint> CGraph::getSmoothedPoints() const {
    Reading version(*this);
    return version->smoothed;
}

void CGraph::setSmooth(bool smooth) {
    edit([&](Version& next) {
        next.smooth = smooth ? 1 : 0;
        return true;
    });
}

bool CGraph::isFlat() const {
    Reading version(*this);
    const std::vector<CDPoint>& points = version->points;
    return std::all_of(points.begin(), points.end(),
                       [&](const CDPoint& point) { return point.y == points.front().y; });
}

bool CGraph::isSmooth() const {
    Reading version(*this);
    return version->smooth != 0;
}

void CGraph::copyFrom(const CGraph& other) {
    if (&other == this)
        return;
    Reading source(other);
    fill([&](Version& next) {
        next.smooth = source->smooth;
        next.points = source->points;
        return true;
    });
}

void CGraph::rebuild() {
    edit([](Version&) { return true; });
}

void CGraph::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        Reading version(*this);
        ar << static_cast<std::int32_t>(version->smooth)
           << static_cast<std::int32_t>(version->points.size());
        for (const CDPoint& point : version->points)
            ar << point.x << point.y;
        return;
    }
    std::int32_t smooth = ar.readInt32();
    int count = ar.readRecordCount(16);
    // The mixer evaluates every curve: fewer than two points or a number that is not
    // finite cannot be drawn or played.
    if (count < 2 || count > kMaxGraphPoints)
        CArchive::throwBadFormat();
    std::vector<CDPoint> points(count);
    for (CDPoint& point : points) {
        ar >> point.x >> point.y;
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            CArchive::throwBadFormat();
        point = limitGraphPoint(point);
    }
    fill([&](Version& next) {
        next.smooth = smooth;
        next.points = std::move(points);
        return true;
    });
}

void copyPointsToVector(const CGraph& graph, std::list<CDPoint>& out) {
    std::vector<CDPoint> points = graph.getPoints();
    out.assign(points.begin(), points.end());
}
