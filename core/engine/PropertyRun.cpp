#include "core/engine/PropertyRun.h"

#include <algorithm>

#include "core/base/Random.h"

void CPropertyRun::start(const CSmartProperty& property, int n) {
    property_ = &property;
    seedRandom();
    // A ramp needs two evaluations at least; fewer would divide by zero.
    n_ = std::max(n, 2);
    target_ = getRandom01();
    start_ = target_;
    counter_ = static_cast<unsigned>(n_);
}

double CPropertyRun::nextWalkLevel() {
    const CAutoGraph& walk = property_->autoGraph();
    ++counter_;
    if (counter_ >= static_cast<unsigned>(n_)) {
        start_ = target_;
        double r1 = getRandom01();
        double r2 = getRandom01();
        counter_ = 0;
        double step = r1 * ((1.0 - walk.rate.load() / 7.0) * 0.245 + 0.005);
        target_ = std::clamp(r2 >= 0.5 ? start_ + step : start_ - step, 0.0, 1.0);
    }
    double level = start_ + (static_cast<double>(counter_) / (n_ - 1)) * (target_ - start_);
    double low = walk.lower.load();
    return low + level * (walk.upper.load() - low);
}
