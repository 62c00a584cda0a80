#include "platform/crash/CrashSignals.h"

#include "platform/crash/MinidumpWriter.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace platform::crash {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kAltStackSize = 64 * 1024;

struct State {
    std::atomic<bool> installed{false};
    std::atomic<bool> crashed{false};
    std::atomic<pid_t> watcherThreadId{0};
    int wake[2] = {-1, -1};
    int done[2] = {-1, -1};
    CrashCallback callback = nullptr;
    int waitLimitMs = 0;
    pthread_t watcher{};
    struct sigaction previous[kSignalCount] = {};
    std::terminate_handler previousTerminate = nullptr;
    CrashContext crash;
};
State g_state;

pid_t currentThreadId() {
    return pid_t(::syscall(SYS_gettid));
}

void writeByte(int fd, char byte) {
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

bool isFaultSignal(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
}

void crashExceptionFilter(int signal, siginfo_t* info, void* raw) {
    const int savedErrno = errno;
    const pid_t self = currentThreadId();
    if (!g_state.crashed.exchange(true)) {
        CrashContext& crash = g_state.crash;
        crash.signal = signal;
        crash.code = info ? info->si_code : 0;
        crash.faultAddress = info && isFaultSignal(signal) && info->si_code > 0
                                 ? reinterpret_cast<uint64_t>(info->si_addr)
                                 : 0;
        crash.threadId = self;
        if (raw) {
            const auto* context = static_cast<const ucontext_t*>(raw);
            // Only the part the kernel's frame shares with ucontext_t; the rest differs.
            std::memcpy(&crash.registers, context, offsetof(ucontext_t, uc_sigmask));
            crash.hasRegisters = true;
            if (context->uc_mcontext.fpregs) {
                std::memcpy(&crash.floatState, context->uc_mcontext.fpregs,
                            sizeof(crash.floatState));
                crash.hasFloatState = true;
            }
        }
        writeByte(g_state.wake[1], 'c');
    }
    // A crash of the watcher itself cannot be waited for.
    if (self != g_state.watcherThreadId.load()) {
        pollfd done{g_state.done[0], POLLIN, 0};
        while (::poll(&done, 1, g_state.waitLimitMs) < 0 && errno == EINTR) {
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // A fault repeats when the handler returns; a sent signal has to be sent again.
    if (!info || info->si_code <= 0 || !isFaultSignal(signal))
        ::syscall(SYS_tgkill, ::getpid(), self, signal);
    errno = savedErrno;
}

[[noreturn]] void onTerminate() {
    std::abort();
}

void* crashWatcherThread(void*) {
    g_state.watcherThreadId = currentThreadId();
    char byte = 0;
    ssize_t n;
    do {
        n = ::read(g_state.wake[0], &byte, 1);
    } while (n < 0 && errno == EINTR);
    if (g_state.crashed.load())
        g_state.callback(g_state.crash);
    writeByte(g_state.done[1], 'd');
    return nullptr;
}

void closePipe(int (&fds)[2]) {
    for (int& fd : fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

struct AltStack {
    void* mapping = nullptr;
    size_t size = 0;

    ~AltStack() {
        if (!mapping)
            return;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0)
            return;
        const bool ours = !(current.ss_flags & SS_DISABLE) &&
                          current.ss_sp == static_cast<char*>(mapping) + guardSize();
        if (ours) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        }
        // Left alone when disabled: whoever disabled it may already have unmapped it.
        if (ours || !(current.ss_flags & SS_DISABLE))
            ::munmap(mapping, size);
    }

    static size_t guardSize() { return size_t(::sysconf(_SC_PAGESIZE)); }
};

thread_local AltStack t_altStack;

} // namespace

void useAlternateSignalStack() {
    if (t_altStack.mapping)
        return;
    const size_t guard = AltStack::guardSize();
    const size_t size = guard + kAltStackSize;
    void* mapping =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    // An overflow of the alternate stack itself hits the guard page instead of other memory.
    ::mprotect(mapping, guard, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + guard;
    stack.ss_size = kAltStackSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(mapping, size);
        return;
    }
    t_altStack.mapping = mapping;
    t_altStack.size = size;
}

bool installCrashSignals(CrashCallback onCrash, int waitLimitMs) {
    if (!onCrash || g_state.installed.exchange(true))
        return false;
    g_state.callback = onCrash;
    g_state.waitLimitMs = waitLimitMs;
    g_state.crashed = false;
    if (::pipe2(g_state.wake, O_CLOEXEC) != 0 || ::pipe2(g_state.done, O_CLOEXEC) != 0) {
        closePipe(g_state.wake);
        g_state.installed = false;
        return false;
    }
    prepareMinidumpWriter();

    // The watcher takes no asynchronous signals; the program's other threads do.
    sigset_t all, previousMask;
    sigfillset(&all);
    for (int signal : kSignals)
        sigdelset(&all, signal);
    pthread_sigmask(SIG_SETMASK, &all, &previousMask);
    const int started = pthread_create(&g_state.watcher, nullptr, crashWatcherThread, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (started != 0) {
        closePipe(g_state.wake);
        closePipe(g_state.done);
        g_state.installed = false;
        return false;
    }

    useAlternateSignalStack();
    struct sigaction action {};
    action.sa_sigaction = crashExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_state.previous[i]);
    g_state.previousTerminate = std::set_terminate(onTerminate);
    return true;
}

void releaseCrashSignals() {
    if (!g_state.installed.load())
        return;
    for (size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_state.previous[i], nullptr);
    std::set_terminate(g_state.previousTerminate);
    writeByte(g_state.wake[1], 'r');
    pthread_join(g_state.watcher, nullptr);
    closePipe(g_state.wake);
    closePipe(g_state.done);
    g_state.watcherThreadId = 0;
    g_state.installed = false;
}

} // namespace platform::crash
