#pragma once

#include <array>
#include <utility>

class CMusicParams;

// The note lengths the composer works with, in beats.
inline constexpr std::array<double, 5> kMusicNoteLengths{0.125, 0.25, 0.5, 1.0, 2.0};

// A performer's shortest and longest note in beats; sustained instruments keep to 0.5 beats
// and more.
std::pair<double, double> pickNoteLengths(const CMusicParams& params, bool sustained);
