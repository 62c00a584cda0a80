#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace platform::audio::dsp {

// Flushes denormal numbers to zero while an effect runs: decaying feedback loops would
// otherwise crawl through denormals on silence and cost many times the normal time.
class ScopedNoDenormals {
public:
    ScopedNoDenormals() : saved_(readControl()) { writeControl(saved_ | kFlushBits); }
    ~ScopedNoDenormals() { writeControl(saved_); }
    ScopedNoDenormals(const ScopedNoDenormals&) = delete;
    ScopedNoDenormals& operator=(const ScopedNoDenormals&) = delete;

private:
#if defined(__SSE__) || defined(__x86_64__)
    using Control = unsigned;
    static constexpr Control kFlushBits = 0x8040; // flush to zero, denormals are zero
    static Control readControl() {
        return _mm_getcsr();
    }
    static void writeControl(Control value) {
        _mm_setcsr(value);
    }
#elif defined(__aarch64__)
    using Control = unsigned long long;
    static constexpr Control kFlushBits = 1ull << 24; // FZ
    static Control readControl() {
        return __builtin_aarch64_get_fpcr64();
    }
    static void writeControl(Control value) {
        __builtin_aarch64_set_fpcr64(value);
    }
#else
    using Control = int;
    static constexpr Control kFlushBits = 0;
    static Control readControl() {
        return 0;
    }
    static void writeControl(Control) {}
#endif
    Control saved_;
};

} // namespace platform::audio::dsp
