#pragma once
#include "core/model/SmartProperty.h"

// A property as one run of its segment reads it: the property keeps what the user set, and
// a random walk's position lives here, so that rendering leaves the segment as it was.
class CPropertyRun {
public:
    // From the segment's start; a walk's ramps last n readings (at least two).
    void start(const CSmartProperty& property, int n);
    // Inline: the mixer reads every property every frame. A walk moves on with each reading.
    double evaluate(double t) {
        if (property_->getMode() != TypePropertyMode::AutoGraph)
            return property_->evaluate(t);
        return property_->clampToRange(nextWalkLevel());
    }
    int getMode() const { return property_->getMode(); }
    const CSmartProperty& property() const { return *property_; }

private:
    double nextWalkLevel();

    const CSmartProperty* property_ = nullptr;
    unsigned counter_ = 0;
    int n_ = 2;
    double start_ = 0.0;
    double target_ = 0.0;
};
