#include "platform/audio/dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::audio::dsp {
namespace {

double clampedOmega(double sampleRate, double hz) {
    const double limited = std::clamp(hz, 1.0, 0.49 * sampleRate);
    return 2.0 * std::numbers::pi * limited / sampleRate;
}

// Bandwidth between the -3 dB points (pass filters) or the half-gain points (peaking),
// corrected for the bilinear warping.
double alphaFromBandwidth(double omega, double bandwidthOctaves) {
    const double s = std::sin(omega);
    return s * std::sinh(std::numbers::ln2 / 2.0 * bandwidthOctaves * omega / s);
}

double alphaFor(double omega, double bandwidthOctaves, double q) {
    if (bandwidthOctaves > 0.0) {
        return alphaFromBandwidth(omega, bandwidthOctaves);
    }
    return std::sin(omega) / (2.0 * std::max(q, 1e-3));
}

BiquadCoefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

} // namespace

BiquadCoefficients peakingCoefficients(double sampleRate, double centreHz, double bandwidthOctaves,
                                       double gainDb) {
    const double omega = clampedOmega(sampleRate, centreHz);
    const double alpha = alphaFromBandwidth(omega, std::max(bandwidthOctaves, 1e-3));
    const double a = std::pow(10.0, gainDb / 40.0);
    const double cosine = std::cos(omega);
    return normalised(1.0 + alpha * a, -2.0 * cosine, 1.0 - alpha * a, 1.0 + alpha / a,
                      -2.0 * cosine, 1.0 - alpha / a);
}

BiquadCoefficients lowPassCoefficients(double sampleRate, double cutoffHz, double bandwidthOctaves,
                                       double q) {
    const double omega = clampedOmega(sampleRate, cutoffHz);
    const double alpha = alphaFor(omega, bandwidthOctaves, q);
    const double cosine = std::cos(omega);
    return normalised((1.0 - cosine) / 2.0, 1.0 - cosine, (1.0 - cosine) / 2.0, 1.0 + alpha,
                      -2.0 * cosine, 1.0 - alpha);
}

BiquadCoefficients highPassCoefficients(double sampleRate, double cutoffHz, double bandwidthOctaves,
                                        double q) {
    const double omega = clampedOmega(sampleRate, cutoffHz);
    const double alpha = alphaFor(omega, bandwidthOctaves, q);
    const double cosine = std::cos(omega);
    return normalised((1.0 + cosine) / 2.0, -(1.0 + cosine), (1.0 + cosine) / 2.0, 1.0 + alpha,
                      -2.0 * cosine, 1.0 - alpha);
}

} // namespace platform::audio::dsp
