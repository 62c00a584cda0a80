#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The times of one block of playback, in seconds.
struct CMixerBlockTime {
    // From the stream's request to the block's delivery: both hand-overs between the
    // stream's feeder and the mixer thread, and the rendering.
    float fill = 0.0f;
    // The rendering on the mixer thread, by the wall clock and in the thread's processor
    // time: the wall clock also counts the time the thread was switched out or its
    // processor held up, the processor time only the work.
    float render = 0.0f;
    float renderProcessor = 0.0f;
    // Frames the block left silent because a segment's preparation was not ready in time.
    unsigned lateFrames = 0;
};

// Block times handed from the thread that adds them (the stream's feeder) to one that
// takes them, without a lock and without allocating on the adding side. The slots are
// allocated and touched when the log is made, so that adding never meets a fresh page.
class CBlockTimeLog {
public:
    // 160 s of the 40 ms blocks of playback.
    static constexpr std::size_t kCapacity = 4096;

    CBlockTimeLog();

    // A block whose times find the log full (kCapacity not taken) is left out.
    void add(const CMixerBlockTime& time);
    // What was added since the last take, oldest first.
    std::vector<CMixerBlockTime> take();
    // Empties the log; only while nothing adds or takes.
    void clear();

private:
    std::unique_ptr<CMixerBlockTime[]> slots_;
    std::atomic<std::uint64_t> added_ = 0;
    std::atomic<std::uint64_t> taken_ = 0;
};
