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
    return size_ - history_ - readable();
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
    std::uint64_t readAt = read_.load(std::memory_order_acquire);
    std::uint64_t writeAt = write_.load(std::memory_order_acquire);
    std::uint64_t oldest = readAt > history_ ? readAt - history_ : 0;
    if (from < oldest || from + bytes > writeAt)
        return false;
    copyOut(from, data, bytes);
    return true;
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
