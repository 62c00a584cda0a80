#include "core/base/FadeCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Positions computed in floating point can stray just outside [0, 1]; the square roots
// would then turn into NaN and poison the mix.
double unit(double x) {
    return std::clamp(x, 0.0, 1.0);
}

double linear(double v) {
    const double x = unit(v);
    return x;
}
double logHigh(double v) {
    const double x = unit(v);
    return std::sqrt(x);
}
double sineHigh(double v) {
    const double x = unit(v);
    return std::sin(x * std::numbers::pi / 2.0);
}
double arcHigh(double v) {
    const double x = unit(v);
    return std::sqrt(1.0 - (1.0 - x) * (1.0 - x));
}
double sCurve(double v) {
    const double x = unit(v);
    return 1.0 / (std::exp(-10.0 * (x - 0.5)) + 1.0);
}
double expLow(double v) {
    const double x = unit(v);
    return x * x;
}
double sineLow(double v) {
    const double x = unit(v);
    return 2.0 * x - std::sin(x * std::numbers::pi / 2.0);
}
double arcLow(double v) {
    const double x = unit(v);
    return 1.0 - std::sqrt(1.0 - x * x);
}

constexpr FadeFunction kCurves[kFadeCurveCount] = {linear, logHigh, sineHigh, arcHigh,
                                                   sCurve, expLow,  sineLow,  arcLow};
constexpr const char* kNames[kFadeCurveCount] = {"Linear",     "Log (high)", "Sine (high)",
                                                 "Arc (high)", "S-curve",    "Exp (low)",
                                                 "Sine (low)", "Arc (low)"};

bool inRange(int index) {
    return index >= 0 && index < kFadeCurveCount;
}
} // namespace

FadeFunction getFadeCurve(int index) {
    return kCurves[inRange(index) ? index : 0];
}

const char* getFadeCurveName(int index) {
    return kNames[inRange(index) ? index : 0];
}
