#include "core/model/AutoGraph.h"

#include <cmath>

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
