#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// Signal measurements for render checks.
namespace spectrum {

inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * M_PI / static_cast<double>(len);
        const std::complex<double> wlen(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wlen;
            }
        }
    }
}

// Magnitudes of a Hann-windowed power-of-two frame of one channel of interleaved stereo.
inline std::vector<double> magnitudes(const std::vector<float>& stereo, int channel,
                                      std::size_t start, std::size_t size) {
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double window =
            0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(size - 1));
        a[i] = stereo[2 * (start + i) + static_cast<std::size_t>(channel)] * window;
    }
    fft(a);
    std::vector<double> result(size / 2);
    for (std::size_t i = 0; i < size / 2; ++i)
        result[i] = std::abs(a[i]);
    return result;
}

// Frequency of the strongest bin between low and high Hz, refined between neighbours.
inline double peakFrequency(const std::vector<double>& bins, double rate, double low, double high) {
    const double binWidth = rate / static_cast<double>(2 * bins.size());
    std::size_t best = 0;
    for (std::size_t i = 1; i + 1 < bins.size(); ++i) {
        const double f = static_cast<double>(i) * binWidth;
        if (f >= low && f <= high && (best == 0 || bins[i] > bins[best]))
            best = i;
    }
    const double a = bins[best - 1], b = bins[best], c = bins[best + 1];
    const double offset = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
    return (static_cast<double>(best) + offset) * binWidth;
}

inline double centroid(const std::vector<double>& bins, double rate) {
    const double binWidth = rate / static_cast<double>(2 * bins.size());
    double weighted = 0, total = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        weighted += bins[i] * static_cast<double>(i) * binWidth;
        total += bins[i];
    }
    return total > 0 ? weighted / total : 0;
}

inline double rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = stereo[2 * i + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    return frames ? std::sqrt(sum / static_cast<double>(frames)) : 0;
}

} // namespace spectrum
