#pragma once

#include <cstdint>

class CTaskQueue;

// The player's time: a monotonic tick in milliseconds and a wait that a command cuts short.
class CVideoClock {
public:
    virtual ~CVideoClock() = default;
    virtual std::uint64_t tickMs() = 0;
    // Waits up to ms milliseconds, returning early when a command is queued.
    virtual void waitFor(CTaskQueue& queue, std::uint64_t ms) = 0;
};

// The steady clock, the one the session clock also reads.
class CSteadyVideoClock : public CVideoClock {
public:
    std::uint64_t tickMs() override;
    void waitFor(CTaskQueue& queue, std::uint64_t ms) override;
};

std::uint64_t steadyTickMs();
