#pragma once

#include "platform/audio/dsp/Biquad.h"
#include "platform/audio/dsp/tests/SignalTools.h"

#include <cmath>
#include <vector>

// Measurements on rendered frames beyond the effect tests' own.
namespace signalcheck {

// The frequency in [low, high] where a single spectral peak of x is largest.
inline double peakFrequency(const std::vector<double>& x, double low, double high,
                            double rate = 44100.0) {
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = low;
    double b = high;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double fc = dsptest::toneAmplitude(x, c, rate);
    double fd = dsptest::toneAmplitude(x, d, rate);
    while (b - a > 1e-4) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = dsptest::toneAmplitude(x, c, rate);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = dsptest::toneAmplitude(x, d, rate);
        }
    }
    return (a + b) / 2.0;
}

// Gain at hz of the 20 Hz high-pass that every lane's effects chain keeps at all levels.
inline double laneHighPassGain(double hz, double rate = 44100.0) {
    const auto c = platform::audio::dsp::highPassCoefficients(rate, 20.0, 2.0, 0.0);
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / rate);
    return std::abs((c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z));
}

// Largest absolute value of each run of `period` samples.
inline std::vector<double> envelope(const std::vector<double>& x, std::size_t period) {
    std::vector<double> out;
    for (std::size_t start = 0; start + period <= x.size(); start += period) {
        double peak = 0.0;
        for (std::size_t i = start; i < start + period; ++i) {
            peak = std::max(peak, std::abs(x[i]));
        }
        out.push_back(peak);
    }
    return out;
}

// Amplitude of a sine of the given frequency in the `span` samples centred on `centre`,
// by a least-squares fit of a sine and a cosine.
inline double amplitudeNear(const std::vector<float>& interleaved, int which, std::size_t centre,
                            double hz, double rate = 44100.0, std::size_t span = 100) {
    double ss = 0.0, sc = 0.0, cc = 0.0, xs = 0.0, xc = 0.0;
    for (std::size_t i = centre - span / 2; i < centre + span / 2; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        const double s = std::sin(phase);
        const double c = std::cos(phase);
        const double x = interleaved[2 * i + which];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += x * s;
        xc += x * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det;
    const double b = (xc * ss - xs * sc) / det;
    return std::hypot(a, b);
}

inline std::vector<double> withoutMean(std::vector<double> x) {
    double mean = 0.0;
    for (double v : x) {
        mean += v;
    }
    mean /= static_cast<double>(x.size());
    for (double& v : x) {
        v -= mean;
    }
    return x;
}

} // namespace signalcheck
