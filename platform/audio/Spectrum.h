#pragma once

#include <cstddef>

namespace platform::audio {

inline constexpr std::size_t kSpectrumPoints = 512;
inline constexpr std::size_t kSpectrumBins = kSpectrumPoints / 2;

// Magnitudes of a 512-point FFT of `samples` under a Hann window, scaled so that a sine of
// amplitude A centred on a bin reads A / 2 there. Bin k is k x rate / 512 Hz.
void computeSpectrum(const float* samples, float* magnitudes);

} // namespace platform::audio
