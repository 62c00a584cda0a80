#pragma once

// The curve editor's whole-curve commands on a list of points; the pane writes the result
// back in one replacement.

#include "core/model/Graph.h"

#include <functional>
#include <vector>

// The most points a command may leave; a click may add one more.
inline constexpr int kGraphEditPointLimit = 250;

// A new point in every gap, at its middle time and its middle level moved up or down by
// 0.125 to 0.5, mirrored back into [0, 1]. random01 gives numbers in [0, 1).
std::vector<CDPoint> doublePoints(const std::vector<CDPoint>& points,
                                  const std::function<double()>& random01);
// Every second point goes; the first and the last stay.
std::vector<CDPoint> halvePoints(const std::vector<CDPoint>& points);
// Reversed in time.
std::vector<CDPoint> mirrorPoints(const std::vector<CDPoint>& points);
// Upside down.
std::vector<CDPoint> flipPoints(const std::vector<CDPoint>& points);
// The curve's shape with its peak at level (every point at level when the peak is 0).
std::vector<CDPoint> scalePoints(const std::vector<CDPoint>& points, double level);
double meanLevel(const std::vector<CDPoint>& points);
double peakLevel(const std::vector<CDPoint>& points);
