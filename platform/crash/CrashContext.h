#pragma once

#include <sys/types.h>
#include <sys/ucontext.h>

#include <cstdint>

namespace platform::crash {

// What the signal handler keeps of a crash, copied out of the signal frame.
struct CrashContext {
    int signal = 0;
    int code = 0;
    uint64_t faultAddress = 0;
    pid_t threadId = 0;
    bool hasRegisters = false;
    ucontext_t registers{};
    bool hasFloatState = false;
    _libc_fpstate floatState{};
};

} // namespace platform::crash
