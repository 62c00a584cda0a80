#pragma once
#include <string>

class CGraph;

// One curve offered to the curve editor.
struct CGraphInfo {
    int kind = 0; // 1 for the session curves, 0 for a segment's lanes
    CGraph* graph = nullptr;
    std::string name;
    double min = 0.0;
    double max = 1.0;
    std::string unit;
    bool twoDecimals = false;
    double start = 0.0;
    double end = 1.0;
};
