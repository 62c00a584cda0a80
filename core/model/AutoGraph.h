#pragma once
#include "core/model/Relaxed.h"

class CArchive;

inline constexpr int kAutoGraphRateCount = 7;
// "Fastest change rate" .. "Slowest change rate" for rates 0..6.
const char* getAutoGraphRateName(int rate);

// The settings of a random walk of ramps between random levels; the walk itself moves in a
// run (core/engine). The settings may change from the user-interface thread while it walks.
class CAutoGraph {
public:
    CAutoGraph() = default;
    CAutoGraph(const CAutoGraph& other) { *this = other; }
    CAutoGraph& operator=(const CAutoGraph& other);
    virtual ~CAutoGraph() = default;

    virtual void Serialize(CArchive& ar);

    CRelaxed<double> min = 0.0;
    CRelaxed<double> max = 1.0;
    CRelaxed<double> lower = 0.0;
    CRelaxed<double> upper = 1.0;
    CRelaxed<int> rate = 3;
};
