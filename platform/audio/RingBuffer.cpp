#include "platform/audio/RingBuffer.h"

#include <algorithm>
#include <cstring>

namespace platform::audio {

RingBuffer::RingBuffer(std::size_t capacity, std::size_t history)
    : size_(capacity + history), history_(history),
      data_(std::make_unique<unsigned char[]>(capacity + history)) {}

std::size_t RingBuffer::readable() const {
    return static_cast<std::size_t>(write_.load(std::memory_order_acquire) -
                                    read_.load(std::memory_order_acquire));
}

std::size_t RingBuffer::writable() const {
    const std::uint64_t writeAt = write_.load(std::memory_order_acquire);
    std::uint64_t end = read_.load(std::memory_order_seq_cst) + size_ - history_;
    // Writing position p + size_ replaces the byte of position p.
    const std::uint64_t pinned = pinned_.load(std::memory_order_seq_cst);
    if (pinned != kNotPinned)
        end = std::min(end, pinned + size_);
    return end > writeAt ? static_cast<std::size_t>(end - writeAt) : 0;
}

std::size_t RingBuffer::write(const void* data, std::size_t bytes) {
    bytes = std::min(bytes, writable());
    std::uint64_t at = write_.load(std::memory_order_relaxed);
    const auto* source = static_cast<const unsigned char*>(data);
    std::size_t offset = static_cast<std::size_t>(at % size_);
    std::size_t first = std::min(bytes, size_ - offset);
    std::memcpy(data_.get() + offset, source, first);
    std::memcpy(data_.get(), source + first, bytes - first);
    write_.store(at + bytes, std::memory_order_release);
    wakeReader();
    return bytes;
}

std::size_t RingBuffer::writeZeros(std::size_t bytes) {
    bytes = std::min(bytes, writable());
    std::uint64_t at = write_.load(std::memory_order_relaxed);
    std::size_t offset = static_cast<std::size_t>(at % size_);
    std::size_t first = std::min(bytes, size_ - offset);
    std::memset(data_.get() + offset, 0, first);
    std::memset(data_.get(), 0, bytes - first);
    write_.store(at + bytes, std::memory_order_release);
    wakeReader();
    return bytes;
}

void RingBuffer::copyOut(std::uint64_t from, void* data, std::size_t bytes) const {
    auto* target = static_cast<unsigned char*>(data);
    std::size_t offset = static_cast<std::size_t>(from % size_);
    std::size_t first = std::min(bytes, size_ - offset);
    std::memcpy(target, data_.get() + offset, first);
    std::memcpy(target + first, data_.get(), bytes - first);
}

std::size_t RingBuffer::read(void* data, std::size_t bytes) {
    bytes = std::min(bytes, readable());
    std::uint64_t at = read_.load(std::memory_order_relaxed);
    copyOut(at, data, bytes);
    read_.store(at + bytes, std::memory_order_release);
    readSignal_.fetch_add(1, std::memory_order_release);
    readSignal_.notify_all();
    return bytes;
}

bool RingBuffer::peek(std::uint64_t from, void* data, std::size_t bytes) const {
    std::lock_guard guard(peekMutex_);
    // Pinned before the check: a producer that finds read_ past the value checked here finds
    // the pin too, and one that found neither wrote only what lies before the oldest byte.
    pinned_.store(from, std::memory_order_seq_cst);
    std::uint64_t readAt = read_.load(std::memory_order_seq_cst);
    std::uint64_t writeAt = write_.load(std::memory_order_acquire);
    std::uint64_t oldest = readAt > history_ ? readAt - history_ : 0;
    const bool inside = from >= oldest && from + bytes <= writeAt;
    if (inside)
        copyOut(from, data, bytes);
    pinned_.store(kNotPinned, std::memory_order_release);
    return inside;
}

void RingBuffer::reset() {
    read_.store(0);
    write_.store(0);
}

void RingBuffer::wake() {
    readSignal_.fetch_add(1, std::memory_order_release);
    readSignal_.notify_all();
}

} // namespace platform::audio

namespace platform::audio {

void RingBuffer::wakeReader() {
    writeSignal_.fetch_add(1, std::memory_order_release);
    writeSignal_.notify_all();
}

} // namespace platform::audio
