#pragma once
#include "core/model/Relaxed.h"

class CArchive;

inline constexpr int kAutoGraphRateCount = 7;
// "Fastest change rate" .. "Slowest change rate" for rates 0..6.
const char* getAutoGraphRateName(int rate);

// A random walk of ramps between random levels. Its settings may change from the
// user-interface thread while the mixer thread walks.
class CAutoGraph {
public:
    CAutoGraph() = default;
    CAutoGraph(const CAutoGraph& other) { *this = other; }
    CAutoGraph& operator=(const CAutoGraph& other);
    virtual ~CAutoGraph() = default;

    void restart(int n);
    double next();
    virtual void Serialize(CArchive& ar);

    CRelaxed<double> min = 0.0;
    CRelaxed<double> max = 1.0;
    CRelaxed<double> lower = 0.0;
    CRelaxed<double> upper = 1.0;
    CRelaxed<int> rate = 3;

private:
    unsigned counter_ = 0;
    int n_ = 2;
    double start_ = 0.0;
    double target_ = 0.0;
};
