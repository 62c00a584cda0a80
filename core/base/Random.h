#pragma once

#include <cstdint>

// Per-thread random numbers with a 15-bit range, so the mixer thread and the
// user-interface thread draw from separate sequences.
inline constexpr int kRandomMax = 32767;

int getRandom15();       // 0..kRandomMax
double getRandom01();    // [0, 1)
int getRandomInt(int n); // [0, n) for n > 0
void seedRandom();       // seeds the calling thread from the calendar time in seconds
void seedRandomWith(std::uint32_t seed); // for repeatable sequences in tests
// From now on seedRandom seeds every thread with seed instead of the time, so that a session
// renders alike in two runs (orven-render --seed, tests).
void fixRandomSeed(std::uint32_t seed);

// A sequence of its own, such as a mixer lane's: whichever thread renders the lane draws from
// it, so the order in which lanes run cannot change what any of them draws.
struct CRandomStream {
    std::uint32_t state = 1;
};

// The calling thread's own sequence as it stands, to start a stream from.
CRandomStream currentRandomStream();

// While it lives, the draws and seeds of the calling thread go to stream.
class CRandomStreamScope {
public:
    explicit CRandomStreamScope(CRandomStream& stream);
    CRandomStreamScope(const CRandomStreamScope&) = delete;
    CRandomStreamScope& operator=(const CRandomStreamScope&) = delete;
    ~CRandomStreamScope();

private:
    CRandomStream* previous_;
};
