#pragma once

#include "platform/audio/dsp/Biquad.h"
#include "platform/audio/dsp/tests/SignalTools.h"

#include <cmath>
#include <complex>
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

// In-place radix-2 transform; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / len);
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Power density of x averaged over half-overlapping Hann windows of `size` samples;
// bin k is k x rate / size Hz.
inline std::vector<double> powerSpectrum(const std::vector<double>& x, std::size_t size = 8192) {
    std::vector<double> power(size / 2, 0.0);
    int windows = 0;
    for (std::size_t start = 0; start + size <= x.size(); start += size / 2) {
        std::vector<std::complex<double>> a(size);
        for (std::size_t i = 0; i < size; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / size);
            a[i] = w * x[start + i];
        }
        fft(a);
        for (std::size_t k = 0; k < size / 2; ++k) {
            power[k] += std::norm(a[k]);
        }
        ++windows;
    }
    for (double& p : power) {
        p /= windows;
    }
    return power;
}

// Least-squares slope of the power density in dB per octave between two frequencies.
inline double slopeDbPerOctave(const std::vector<double>& power, double low, double high,
                               double rate = 44100.0) {
    const double binHz = rate / (2.0 * static_cast<double>(power.size()));
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    int n = 0;
    // One point per sixth of an octave, so that every octave counts the same.
    for (double f = low; f <= high; f *= std::pow(2.0, 1.0 / 6.0)) {
        const auto from = static_cast<std::size_t>(f / binHz);
        const auto to = static_cast<std::size_t>(f * std::pow(2.0, 1.0 / 6.0) / binHz);
        double sum = 0.0;
        for (std::size_t k = from; k < std::max(to, from + 1); ++k) {
            sum += power[k];
        }
        const double x = std::log2(f);
        const double y = 10.0 * std::log10(sum / std::max<std::size_t>(to - from, 1));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++n;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Mean power density in dB over a band.
inline double bandLevelDb(const std::vector<double>& power, double low, double high,
                          double rate = 44100.0) {
    const double binHz = rate / (2.0 * static_cast<double>(power.size()));
    double sum = 0.0;
    int n = 0;
    for (auto k = static_cast<std::size_t>(low / binHz); k <= high / binHz; ++k) {
        sum += power[k];
        ++n;
    }
    return 10.0 * std::log10(sum / n);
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
