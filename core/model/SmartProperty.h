#pragma once
#include <string>

#include "core/model/AutoGraph.h"
#include "core/model/Graph.h"
#include "core/model/Relaxed.h"

class CArchive;

enum TypePropertyMode : int {
    Value = 0,
    Graph = 1,
    AutoGraph = 2,
};

// "Set Value", "Set Graph", "Set Auto-Graph".
const char* getPropertyModeMenuText(int mode);

// One automatable parameter: a constant, a curve mapped into its range, or a random walk.
class CSmartProperty {
public:
    CSmartProperty() = default;
    CSmartProperty(const CSmartProperty&) = delete;
    CSmartProperty& operator=(const CSmartProperty&) = delete;
    virtual ~CSmartProperty() = default;

    void init(int mode, const std::string& name, const std::string& unit, const std::string& format,
              bool twoDecimals, double min, double max);
    // The value is kept inside the range.
    void setValue(double v);
    // The constant alone, kept inside the range: the mode and a drawn curve stay as they
    // are, and no lock is taken, so the user-interface thread may store it during playback.
    void storeValue(double v);
    // The range the code gives: a stored range may narrow it but never widen it.
    void setRange(double min, double max);
    void copyFrom(const CSmartProperty& other);
    // A constant is read inline: the mixer evaluates every property every frame. A random
    // walk moves only in a run (core/engine's CPropertyRun); here it reads as the range's
    // minimum, as an unknown mode does.
    double evaluate(double t) const {
        if (mode_.load() != TypePropertyMode::Value)
            return evaluateMoving(t);
        return clampToRange(value_.load());
    }
    double clampToRange(double result) const {
        const double min = min_.load();
        const double max = max_.load();
        if (result < min)
            result = min;
        if (result > max)
            result = max;
        return result;
    }
    virtual void Serialize(CArchive& ar);

    int getMode() const { return mode_.load(); }
    void setMode(int mode) { mode_ = mode; }
    double getValue() const { return value_.load(); }
    double getMin() const { return min_.load(); }
    double getMax() const { return max_.load(); }
    const std::string& getName() const { return name_; }
    const std::string& getUnit() const { return unit_; }
    const std::string& getFormat() const { return format_; }
    bool hasTwoDecimals() const { return twoDecimals_; }
    CGraph& graph() { return graph_; }
    const CGraph& graph() const { return graph_; }
    CAutoGraph& autoGraph() { return autoGraph_; }
    const CAutoGraph& autoGraph() const { return autoGraph_; }

private:
    double evaluateMoving(double t) const;
    // A stored range and the values that depend on it, limited to the code's range.
    void limitLoaded(double storedMin, double storedMax);

    CRelaxed<int> mode_ = TypePropertyMode::Value;
    CRelaxed<double> value_ = 0.0;
    CGraph graph_;
    CAutoGraph autoGraph_;
    std::string name_;
    std::string unit_;
    std::string format_;
    bool twoDecimals_ = false;
    CRelaxed<double> min_ = 0.0;
    CRelaxed<double> max_ = 1.0;
    double ownMin_ = 0.0;
    double ownMax_ = 1.0;
};
