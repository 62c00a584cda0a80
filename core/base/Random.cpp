#include "core/base/Random.h"

#include <ctime>

namespace {
// A thread starts with seed 1, like the C library's generator.
thread_local std::uint32_t t_state = 1;
} // namespace

int getRandom15() {
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
}

double getRandom01() {
    const double value = static_cast<double>(getRandom15()) / kRandomMax;
    return value < 0.999999999999 ? value : 0.999999999999;
}

int getRandomInt(int n) {
    return static_cast<int>(n * getRandom01());
}

void seedRandom() {
    seedRandomWith(static_cast<std::uint32_t>(std::time(nullptr)));
}

void seedRandomWith(std::uint32_t seed) {
    t_state = seed;
}
