#include "data/noise/Fft.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace data::noise {

void fft(std::vector<std::complex<double>>& values, bool inverse) {
    const std::size_t n = values.size();
    if (n == 0 || (n & (n - 1)) != 0) {
        throw std::invalid_argument("fft size must be a power of two");
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    const double sign = inverse ? 1.0 : -1.0;
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::size_t half = length / 2;
        // Twiddles from the exact angle each time: no drift over a million points.
        for (std::size_t k = 0; k < half; ++k) {
            const std::complex<double> twiddle =
                std::polar(1.0, sign * 2.0 * std::numbers::pi * static_cast<double>(k) /
                                    static_cast<double>(length));
            for (std::size_t start = 0; start < n; start += length) {
                const std::complex<double> a = values[start + k];
                const std::complex<double> b = values[start + k + half] * twiddle;
                values[start + k] = a + b;
                values[start + k + half] = a - b;
            }
        }
    }
}

} // namespace data::noise
