#include "platform/audio/dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

void BiquadState::processStereo(BiquadState& left, BiquadState& right, const BiquadCoefficients& c,
                                float* stereo, int frames) {
    // Two doubles per instruction: the SSE2 of every x86-64 processor.
    using Doubles = double __attribute__((vector_size(16)));
    using Floats = float __attribute__((vector_size(8)));
    Doubles x1 = {left.x1_, right.x1_};
    Doubles x2 = {left.x2_, right.x2_};
    Doubles y1 = {left.y1_, right.y1_};
    Doubles y2 = {left.y2_, right.y2_};
    for (int i = 0; i < frames; ++i) {
        Floats in;
        std::memcpy(&in, stereo + 2 * i, sizeof in);
        const Doubles x = __builtin_convertvector(in, Doubles);
        const Doubles y = (c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a2 * y2) - c.a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        const Floats out = __builtin_convertvector(y, Floats);
        std::memcpy(stereo + 2 * i, &out, sizeof out);
    }
    left.x1_ = x1[0];
    right.x1_ = x1[1];
    left.x2_ = x2[0];
    right.x2_ = x2[1];
    left.y1_ = y1[0];
    right.y1_ = y1[1];
    left.y2_ = y2[0];
    right.y2_ = y2[1];
}

} // namespace platform::audio::dsp
