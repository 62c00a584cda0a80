#pragma once
#include <atomic>

// A value that the user-interface thread edits while the mixer thread reads it. Relaxed
// order is enough: each value stands alone and the next frame simply uses the new one.
template <typename T> class CRelaxed {
public:
    CRelaxed() = default;
    CRelaxed(T value) : value_(value) {}
    CRelaxed(const CRelaxed& other) : value_(other.load()) {}
    CRelaxed& operator=(const CRelaxed& other) { return store(other.load()), *this; }
    CRelaxed& operator=(T value) { return store(value), *this; }
    operator T() const { return load(); }
    T load() const { return value_.load(std::memory_order_relaxed); }
    void store(T value) { value_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> value_{};
};
