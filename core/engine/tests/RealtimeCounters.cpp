/*
 * Counts memory allocations, releases and file opens made on real-time threads, by standing in for
 * the functions that do them. Each replacement passes through count, which ignores other threads,
 * and then hands the call on to the C library. Memory is watched in one of two ways chosen at
 * compile time: hooks in the sanitizer's allocator, or replaced operator new and delete. The three
 * atomic counters are the shared state, and the functions in rtcount read them.
 */
#include "RealtimeCounters.h"

#include "platform/audio/RealtimeThread.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// These are initialized at compile time, so they are ready even when another file's static
// initializer allocates first.
std::atomic<std::uint64_t> allocated = 0;
std::atomic<std::uint64_t> released = 0;
std::atomic<std::uint64_t> opened = 0;

// Relaxed order is enough because each counter is an independent tally and no other data is
// published through it.
void count(std::atomic<std::uint64_t>& counter) {
    if (platform::audio::isRealtimeThread())
        counter.fetch_add(1, std::memory_order_relaxed);
}

// The next definition of a C library function, found once.
template <class Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers own malloc and operator new; their allocator reports every block to hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*,
                                                                            std::size_t),
                                                         void (*onRelease)(const volatile void*));

extern "C" void __sanitizer_print_stack_trace();

namespace {
// RTCOUNT_STACKS=1 prints where each counted allocation was made.
const bool printStacks = std::getenv("RTCOUNT_STACKS") != nullptr;
// Set while a stack trace is printed, so an allocation made by the printing cannot start another
// trace. It is per thread, so one thread's trace does not suppress another's.
thread_local bool printing = false;

void countAllocation() {
    count(allocated);
    if (printStacks && platform::audio::isRealtimeThread() && !printing) {
        printing = true;
        __sanitizer_print_stack_trace();
        printing = false;
    }
}

// The installer returns 0 when it could not take the hooks, and memoryCounted reports that. It
// stands after printStacks because its hook reads that flag.
const bool hooked = __sanitizer_install_malloc_and_free_hooks(
                        [](const volatile void*, std::size_t) { countAllocation(); },
                        [](const volatile void*) { count(released); }) != 0;
} // namespace
#else
// Without a sanitizer the C++ allocations are counted here; the C library's malloc stays.
void* operator new(std::size_t size) {
    // Counted before the attempt, so a failed allocation counts too. A size of 0 becomes 1 because
    // malloc(0) may return null, which would look like a failure.
    count(allocated);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // The array forms forward to the single forms without counting, so one request is counted
    // once.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    count(allocated);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    count(allocated);
    const auto alignment = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become 163 / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    // Deleting null releases nothing and is not counted. The other forms of delete all end here,
    // and free also takes blocks from aligned_alloc.
    if (p)
        count(released);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    operator delete(p);
}
#endif

// Opens through the C library, counted and passed on. The mode follows the flags only
// when they create a file.
#define RTCOUNT_MODE(flags)                                                                        \
    mode_t mode = 0;                                                                               \
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {                              \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        mode = va_arg(arguments, mode_t);                                                          \
        va_end(arguments);                                                                         \
    }
extern "C" {
int open(const char* path, int flags, ...) {
    // Looked up on the first call rather than at startup, since files may be opened before this
    // file's static objects are set up.
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    count(opened);
    // A macro, because va_start works only inside the variadic function itself. O_TMPFILE shares a
    // bit with O_DIRECTORY, so the whole mask is compared; otherwise opening a directory would
    // read a mode that was not passed. Without a mode, 0 is handed on and ignored.
    RTCOUNT_MODE(flags)
    return real(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    count(opened);
    RTCOUNT_MODE(flags)
    return real(path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    count(opened);
    RTCOUNT_MODE(flags)
    return real(folder, path, flags, mode);
}
FILE* fopen(const char* path, const char* how) {
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    count(opened);
    return real(path, how);
}
FILE* fopen64(const char* path, const char* how) {
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    count(opened);
    return real(path, how);
}
}
#undef RTCOUNT_MODE

namespace rtcount {

// The counters only grow, so the cost of a stretch of work is the difference between two readings.
std::uint64_t allocations() {
    return allocated.load(std::memory_order_relaxed);
}
std::uint64_t releases() {
    return released.load(std::memory_order_relaxed);
}
std::uint64_t opens() {
    return opened.load(std::memory_order_relaxed);
}
bool memoryCounted() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return hooked;
#else
    return true;
#endif
}

} // namespace rtcount
