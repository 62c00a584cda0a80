#include "core/base/Random.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace {
// A thread starts with seed 1, like the C library's generator.
thread_local CRandomStream t_own;
thread_local CRandomStream* t_current = nullptr;
// Negative while seeds come from the time.
std::atomic<std::int64_t> g_fixedSeed = -1;

CRandomStream& current() {
    return t_current ? *t_current : t_own;
}
} // namespace

int getRandom15() {
    std::uint32_t& state = current().state;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

double getRandom01() {
    const double value = static_cast<double>(getRandom15()) / kRandomMax;
    return value < 0.999999999999 ? value : 0.999999999999;
}

int getRandomInt(int n) {
    return static_cast<int>(n * getRandom01());
}

void seedRandom() {
    const std::int64_t fixed = g_fixedSeed.load(std::memory_order_relaxed);
    seedRandomWith(fixed >= 0 ? static_cast<std::uint32_t>(fixed)
                              : static_cast<std::uint32_t>(std::time(nullptr)));
}

void fixRandomSeed(std::uint32_t seed) {
    g_fixedSeed.store(seed, std::memory_order_relaxed);
}

void seedRandomWith(std::uint32_t seed) {
    current().state = seed;
}

CRandomStream currentRandomStream() {
    return current();
}

CRandomStreamScope::CRandomStreamScope(CRandomStream& stream) : previous_(t_current) {
    t_current = &stream;
}

CRandomStreamScope::~CRandomStreamScope() {
    t_current = previous_;
}
