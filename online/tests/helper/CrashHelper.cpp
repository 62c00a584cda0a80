// Crashes on purpose in the way its argument names, with the crash handler installed:
// segv-main, segv-worker, overflow-worker, abort, exception; "exit" ends normally. It prints the id
// of the thread that is about to crash first.

#include "online/CrashHandler.h"
#include "platform/crash/CrashSignals.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

volatile int* g_inaccessible = nullptr;

void announceThread() {
    std::printf("tid=%ld\n", static_cast<long>(::syscall(SYS_gettid)));
    std::fflush(stdout);
}

__attribute__((noinline)) void crashOnMainThread() {
    announceThread();
    *g_inaccessible = 1;
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void crashOnWorkerThread() {
    platform::crash::useAlternateSignalStack();
    announceThread();
    *g_inaccessible = 2;
    asm volatile("" ::: "memory");
}

// Each frame keeps a buffer alive across the call, so the recursion cannot become a loop.
__attribute__((noinline)) int recurseForever(int depth) {
    if (depth < 0)
        return 0;
    volatile char frame[512];
    frame[depth % sizeof(frame)] = char(depth);
    return recurseForever(depth + 1) + frame[(depth * 7) % sizeof(frame)];
}

__attribute__((noinline)) void overflowOnWorkerThread() {
    platform::crash::useAlternateSignalStack();
    announceThread();
    std::printf("%d\n", recurseForever(0));
}

__attribute__((noinline)) void abortOnPurpose() {
    announceThread();
    std::abort();
}

__attribute__((noinline)) void throwUncaught() {
    announceThread();
    throw std::runtime_error("nobody catches this");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    // A page that faults on every access, so the crash does not depend on null checks.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return 3;
    g_inaccessible = static_cast<volatile int*>(page);
    std::printf("fault=%p\n", page);

    // Open without close-on-exec, as the usage log's file is.
    std::FILE* inherited = std::fopen("/dev/null", "a");
    installCrashHandler();
    if (mode == "segv-main") {
        crashOnMainThread();
    } else if (mode == "segv-worker") {
        std::thread worker(crashOnWorkerThread);
        worker.join();
    } else if (mode == "overflow-worker") {
        std::thread worker(overflowOnWorkerThread);
        worker.join();
    } else if (mode == "abort") {
        abortOnPurpose();
    } else if (mode == "exception") {
        throwUncaught();
    } else if (mode != "exit") {
        return 2;
    }
    releaseCrashWatcher();
    if (inherited)
        std::fclose(inherited);
    return 0;
}
