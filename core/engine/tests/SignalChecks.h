#pragma once

#include "platform/audio/dsp/Biquad.h"
#include "testsupport/Signal.h"

#include <complex>
#include <numbers>

namespace signalcheck {

// Gain at hz of the 20 Hz high-pass that every lane's effects chain keeps at all levels.
inline double laneHighPassGain(double hz, double rate = 44100.0) {
    const auto c = platform::audio::dsp::highPassCoefficients(rate, 20.0, 2.0, 0.0);
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / rate);
    return std::abs((c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z));
}

} // namespace signalcheck
