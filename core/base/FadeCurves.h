#pragma once

// The eight fade shapes, each mapping x in [0, 1] to a gain in [0, 1].
enum TypeFadeCurve : int {
    Linear = 0,
    LogHigh = 1,
    SineHigh = 2,
    ArcHigh = 3,
    SCurve = 4,
    ExpLow = 5,
    SineLow = 6,
    ArcLow = 7,
};

inline constexpr int kFadeCurveCount = 8;

using FadeFunction = double (*)(double);

// Indexes come from segment files: anything outside 0..7 acts as Linear.
FadeFunction getFadeCurve(int index);

// The fade dialog's names, in index order ("Linear", "Log (high)", ...).
const char* getFadeCurveName(int index);
