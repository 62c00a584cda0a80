#pragma once

#include "platform/midi/MidiRenderer.h"

#include <array>
#include <atomic>
#include <cstddef>

// Events from one producer thread to one consumer thread without a lock or an allocation,
// so that the consumer may be an audio thread.
class CMidiEventQueue {
public:
    struct Event {
        int channel = 0;
        platform::midi::MidiEvent type = platform::midi::MidiEvent::Note;
        int param = 0;
    };
    static constexpr std::size_t kCapacity = 64;

    // Producer: false when the queue is full and the event was not queued.
    bool push(const Event& event) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kCapacity)
            return false;
        slots_[tail % kCapacity] = event;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer: hands each queued event to apply in order; an event counts as taken once
    // apply has returned.
    template <class Apply> void drain(Apply&& apply) {
        std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        for (; head != tail; ++head) {
            apply(slots_[head % kCapacity]);
            head_.store(head + 1, std::memory_order_release);
        }
    }

    // Either side: events pushed and not yet taken.
    std::size_t pending() const {
        return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
    }

private:
    std::array<Event, kCapacity> slots_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};
