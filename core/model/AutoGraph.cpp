#include "core/model/AutoGraph.h"

#include <algorithm>
#include <cmath>

#include "core/base/Random.h"
#include "core/model/Archive.h"

namespace {

const char* const kRateNames[kAutoGraphRateCount] = {
    "Fastest change rate", "Faster change rate", "Fast change rate",    "Moderate change rate",
    "Slow change rate",    "Slower change rate", "Slowest change rate",
};

} // namespace

const char* getAutoGraphRateName(int rate) {
    return rate >= 0 && rate < kAutoGraphRateCount ? kRateNames[rate] : "";
}

CAutoGraph& CAutoGraph::operator=(const CAutoGraph& other) {
    min = other.min.load();
    max = other.max.load();
    lower = other.lower.load();
    upper = other.upper.load();
    rate = other.rate.load();
    return *this;
}

void CAutoGraph::restart(int n) {
    seedRandom();
    // A ramp needs two evaluations at least; fewer would divide by zero.
    n_ = std::max(n, 2);
    target_ = getRandom01();
    start_ = target_;
    counter_ = static_cast<unsigned>(n_);
}

double CAutoGraph::next() {
    ++counter_;
    if (counter_ >= static_cast<unsigned>(n_)) {
        start_ = target_;
        double r1 = getRandom01();
        double r2 = getRandom01();
        counter_ = 0;
        double step = r1 * ((1.0 - rate.load() / 7.0) * 0.245 + 0.005);
        target_ = std::clamp(r2 >= 0.5 ? start_ + step : start_ - step, 0.0, 1.0);
    }
    double level = start_ + (static_cast<double>(counter_) / (n_ - 1)) * (target_ - start_);
    double low = lower.load();
    return low + level * (upper.load() - low);
}

void CAutoGraph::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        ar << min.load() << max.load() << lower.load() << upper.load()
           << static_cast<std::int32_t>(rate.load());
        return;
    }
    double storedMin = ar.readDouble();
    double storedMax = ar.readDouble();
    double storedLower = ar.readDouble();
    double storedUpper = ar.readDouble();
    std::int32_t storedRate = ar.readInt32();
    if (storedRate < 0 || storedRate >= kAutoGraphRateCount || !std::isfinite(storedMin) ||
        !std::isfinite(storedMax) || !std::isfinite(storedLower) || !std::isfinite(storedUpper))
        CArchive::throwBadFormat();
    min = storedMin;
    max = storedMax;
    lower = storedLower;
    upper = storedUpper;
    rate = storedRate;
}
