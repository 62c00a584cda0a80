#pragma once

#include "platform/crash/CrashContext.h"

namespace platform::crash {

// Called once, on the watcher thread, with the crash that woke it. It must not allocate:
// the heap may be what broke.
using CrashCallback = void (*)(const CrashContext& crash);

// Catches SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate signal stack, and
// turns an uncaught exception into SIGABRT. The handler only copies the crash, wakes the
// watcher thread through a pipe and waits for it at most waitLimitMs; then the process
// ends by the signal's default action. False when already installed or the watcher could
// not be started.
bool installCrashSignals(CrashCallback onCrash, int waitLimitMs);

// Restores the previous handlers and ends the watcher without a crash.
void releaseCrashSignals();

// Gives the calling thread an alternate signal stack of its own for the rest of its life,
// so that a crash from a stack overflow on it still reaches the handler. Threads of the
// program call it when they start; the thread that installs the handlers gets one too.
void useAlternateSignalStack();

} // namespace platform::crash
