#include "platform/audio/Spectrum.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace platform::audio {

namespace {

struct Tables {
    std::array<float, kSpectrumPoints> window{};
    std::array<std::complex<float>, kSpectrumPoints / 2> twiddle{};
    std::array<unsigned, kSpectrumPoints> reversed{};

    Tables() {
        const double n = kSpectrumPoints;
        unsigned bits = 0;
        while ((1u << bits) < kSpectrumPoints)
            ++bits;
        for (std::size_t i = 0; i < kSpectrumPoints; ++i) {
            window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
            unsigned r = 0;
            for (unsigned b = 0; b < bits; ++b)
                r |= ((i >> b) & 1u) << (bits - 1 - b);
            reversed[i] = r;
        }
        for (std::size_t i = 0; i < twiddle.size(); ++i)
            twiddle[i] = std::polar(1.0f, static_cast<float>(-2 * std::numbers::pi * i / n));
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

} // namespace

void computeSpectrum(const float* samples, float* magnitudes) {
    const Tables& t = tables();
    std::array<std::complex<float>, kSpectrumPoints> x;
    for (std::size_t i = 0; i < kSpectrumPoints; ++i)
        x[t.reversed[i]] = samples[i] * t.window[i];
    for (std::size_t size = 2; size <= kSpectrumPoints; size *= 2) {
        std::size_t half = size / 2;
        std::size_t step = kSpectrumPoints / size;
        for (std::size_t start = 0; start < kSpectrumPoints; start += size) {
            for (std::size_t k = 0; k < half; ++k) {
                std::complex<float> odd = t.twiddle[k * step] * x[start + k + half];
                x[start + k + half] = x[start + k] - odd;
                x[start + k] += odd;
            }
        }
    }
    const float scale = 2.0f / kSpectrumPoints;
    for (std::size_t k = 0; k < kSpectrumBins; ++k)
        magnitudes[k] = std::abs(x[k]) * scale;
}

} // namespace platform::audio
