#include "core/model/SmartProperty.h"

#include <algorithm>
#include <cmath>

#include "core/model/Archive.h"

const char* getPropertyModeMenuText(int mode) {
    switch (mode) {
    case TypePropertyMode::Value:
        return "Set Value";
    case TypePropertyMode::Graph:
        return "Set Graph";
    case TypePropertyMode::AutoGraph:
        return "Set Auto-Graph";
    default:
        return "";
    }
}

void CSmartProperty::init(int mode, const std::string& name, const std::string& unit,
                          const std::string& format, bool twoDecimals, double min, double max) {
    mode_ = mode;
    name_ = name;
    unit_ = unit;
    format_ = format;
    twoDecimals_ = twoDecimals;
    min_ = min;
    max_ = max;
    ownMin_ = min;
    ownMax_ = max;
    autoGraph_.min = min;
    autoGraph_.max = max;
    autoGraph_.lower = min;
    autoGraph_.upper = max;
    value_ = (min + max) / 2.0;
    graph_.setConstant(0.5);
}

void CSmartProperty::setValue(double v) {
    mode_ = TypePropertyMode::Value;
    double min = min_.load();
    double max = max_.load();
    v = std::isfinite(v) ? std::clamp(v, min, max) : min;
    value_ = v;
    graph_.setConstant((v - min) / (max - min) + kGraphLevelLift);
}

void CSmartProperty::storeValue(double v) {
    value_ = std::isfinite(v) ? std::clamp(v, min_.load(), max_.load()) : min_.load();
}

void CSmartProperty::setRange(double min, double max) {
    min_ = min;
    max_ = max;
    ownMin_ = min;
    ownMax_ = max;
}

void CSmartProperty::copyFrom(const CSmartProperty& other) {
    if (&other == this)
        return;
    mode_ = other.mode_.load();
    min_ = other.min_.load();
    max_ = other.max_.load();
    value_ = other.value_.load();
    graph_.copyFrom(other.graph_);
    autoGraph_ = other.autoGraph_;
}

double CSmartProperty::evaluateMoving(double t) const {
    const double min = min_.load();
    const double max = max_.load();
    double result = 0.0;
    switch (mode_.load()) {
    case TypePropertyMode::Value:
        result = value_.load();
        break;
    case TypePropertyMode::Graph:
        result = min + graph_.evaluate(t) * (max - min);
        break;
    default:
        break;
    }
    return clampToRange(result);
}

void CSmartProperty::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        ar << static_cast<std::int32_t>(mode_.load()) << min_.load() << max_.load()
           << value_.load();
        graph_.Serialize(ar);
        autoGraph_.Serialize(ar);
        return;
    }
    std::int32_t mode = ar.readInt32();
    double min = ar.readDouble();
    double max = ar.readDouble();
    double value = ar.readDouble();
    if (!std::isfinite(value))
        CArchive::throwBadFormat();
    graph_.Serialize(ar);
    autoGraph_.Serialize(ar);
    mode_ = mode;
    value_ = value;
    limitLoaded(min, max);
}

void CSmartProperty::limitLoaded(double storedMin, double storedMax) {
    // Huge but finite ranges map a curve to infinities: a stored range only narrows the
    // code's, and one that cannot map a curve falls back to it.
    double min = ownMin_;
    double max = ownMax_;
    if (std::isfinite(storedMin) && std::isfinite(storedMax) && storedMin < storedMax) {
        const double lower = std::clamp(storedMin, ownMin_, ownMax_);
        const double upper = std::clamp(storedMax, ownMin_, ownMax_);
        if (lower < upper) {
            min = lower;
            max = upper;
        }
    }
    min_ = min;
    max_ = max;
    value_ = std::clamp(value_.load(), min, max);
    for (CRelaxed<double>* limit :
         {&autoGraph_.min, &autoGraph_.max, &autoGraph_.lower, &autoGraph_.upper})
        *limit = std::clamp(limit->load(), min, max);
}
