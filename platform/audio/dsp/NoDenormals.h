#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace platform::audio::dsp {

// Flushes denormal numbers to zero while an effect runs: decaying feedback loops would
// otherwise crawl through denormals on silence and cost many times the normal time.
class ScopedNoDenormals {
public:
#if defined(__SSE__) || defined(__x86_64__)
    ScopedNoDenormals() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
    }
    ~ScopedNoDenormals() {
        _mm_setcsr(saved_);
    }

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
#elif defined(__aarch64__)
    ScopedNoDenormals() : saved_(__builtin_aarch64_get_fpcr64()) {
        __builtin_aarch64_set_fpcr64(saved_ | kFlushToZero);
    }
    ~ScopedNoDenormals() {
        __builtin_aarch64_set_fpcr64(saved_);
    }

private:
    static constexpr unsigned long long kFlushToZero = 1ull << 24;
    unsigned long long saved_;
#endif
public:
    ScopedNoDenormals(const ScopedNoDenormals&) = delete;
    ScopedNoDenormals& operator=(const ScopedNoDenormals&) = delete;
};

} // namespace platform::audio::dsp
