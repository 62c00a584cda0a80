#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace platform::audio {

// Single-producer single-consumer byte queue that never allocates after construction. The
// last `history` bytes read stay intact, so meters can look at what was just played, from any
// thread: while a peek copies, the producer writes nothing over the bytes it copies.
// Positions are absolute byte counts since the last reset.
class RingBuffer {
public:
    RingBuffer(std::size_t capacity, std::size_t history);

    std::size_t readable() const;
    std::size_t writable() const;
    std::size_t write(const void* data, std::size_t bytes);
    std::size_t writeZeros(std::size_t bytes);
    std::size_t read(void* data, std::size_t bytes);
    // Copies bytes from absolute position `from`, which must lie in [readPos - history,
    // writePos - bytes]; false otherwise. Peeks wait for each other, never for the two sides.
    bool peek(std::uint64_t from, void* data, std::size_t bytes) const;

    std::uint64_t readPosition() const { return read_.load(std::memory_order_acquire); }
    std::uint64_t writePosition() const { return write_.load(std::memory_order_acquire); }
    std::size_t history() const { return history_; }
    // Only while neither side runs.
    void reset();

    // Bumped after every read and by wake(); a producer waits on it for space.
    std::atomic<std::uint32_t>& readSignal() { return readSignal_; }
    void wake();
    // Bumped after every write and by wakeReader(); a consumer thread waits on it for data.
    std::atomic<std::uint32_t>& writeSignal() { return writeSignal_; }
    void wakeReader();

private:
    static constexpr std::uint64_t kNotPinned = std::numeric_limits<std::uint64_t>::max();

    void copyOut(std::uint64_t from, void* data, std::size_t bytes) const;

    std::size_t size_;
    std::size_t history_;
    std::unique_ptr<unsigned char[]> data_;
    std::atomic<std::uint64_t> read_{0};
    std::atomic<std::uint64_t> write_{0};
    std::atomic<std::uint32_t> readSignal_{0};
    std::atomic<std::uint32_t> writeSignal_{0};
    // The oldest position a peek is copying from: the producer stops short of writing over it.
    // Both sides load read_ and the pin sequentially consistent, so that a producer that finds
    // the consumer past the value a peek checked also finds the peek's pin.
    mutable std::atomic<std::uint64_t> pinned_{kNotPinned};
    mutable std::mutex peekMutex_;
};

} // namespace platform::audio
