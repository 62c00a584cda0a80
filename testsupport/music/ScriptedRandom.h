#pragma once

#include "core/base/Random.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// Seeds the thread's generator so that its next getRandom01 draws fall into given ranges:
// a search over the generator's states, so tests can script the random numbers the
// composer sees.
namespace scripted {

using Range = std::pair<double, double>; // inclusive bounds of one draw in [0, 1)

inline Range exactly(double value) {
    return {value, value};
}

inline double toUnit(std::uint32_t state) {
    const double value = static_cast<double>((state >> 16) & 0x7FFF) / kRandomMax;
    return value < 0.999999999999 ? value : 0.999999999999;
}

inline std::uint32_t inverseMultiplier() {
    std::uint32_t x = 214013u; // Newton iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        x *= 2u - 214013u * x;
    return x;
}

inline void seedFor(const std::vector<Range>& draws) {
    if (draws.empty())
        return;
    const auto [low, high] = draws.front();
    // Values are k / 32767; take the first k inside the first range.
    int first = static_cast<int>(low * kRandomMax);
    while (first <= kRandomMax && static_cast<double>(first) / kRandomMax < low)
        ++first;
    for (int value = first; value <= kRandomMax && static_cast<double>(value) / kRandomMax <= high;
         ++value) {
        for (std::uint32_t free = 0; free < (1u << 17); ++free) {
            const std::uint32_t state =
                (static_cast<std::uint32_t>(value) << 16) | (free & 0xFFFFu) | ((free >> 16) << 31);
            std::uint32_t next = state;
            bool fits = true;
            for (std::size_t i = 1; i < draws.size() && fits; ++i) {
                next = next * 214013u + 2531011u;
                const double r = toUnit(next);
                fits = r >= draws[i].first && r <= draws[i].second;
            }
            if (fits) {
                seedRandomWith((state - 2531011u) * inverseMultiplier());
                return;
            }
        }
    }
    throw std::runtime_error("no generator state gives these draws");
}

} // namespace scripted
