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
    autoGraph_.min = min;
    autoGraph_.max = max;
    autoGraph_.lower = min;
    autoGraph_.upper = max;
    value_ = (min + max) / 2.0;
    graph_.setConstant(0.5);
}

void CSmartProperty::setValue(double v) {
    mode_ = TypePropertyMode::Value;
    value_ = v;
    double min = min_.load();
    double max = max_.load();
    graph_.setConstant((v - min) / (max - min) + 0.0001);
}

void CSmartProperty::setRange(double min, double max) {
    min_ = min;
    max_ = max;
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

double CSmartProperty::evaluateMoving(double t) {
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
    case TypePropertyMode::AutoGraph:
        result = autoGraph_.next();
        break;
    default:
        break;
    }
    return clampToRange(result);
}

void CSmartProperty::prepare(int n) {
    autoGraph_.restart(n);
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
    // A range that could not map a curve keeps the one the owner gave.
    if (std::isfinite(min) && std::isfinite(max) && min < max) {
        min_ = min;
        max_ = max;
    }
}
