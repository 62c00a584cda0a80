/*
 * Counts this process's threads as the entries of /proc/self/task, once or every millisecond until
 * an expected number is seen.
 */
#include "testsupport/ThreadCount.h"

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace testsupport {

std::size_t threadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

std::size_t threadCountSettled(std::size_t expected) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(5);
    std::size_t count = threadCount();
    while (count != expected && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(1));
        count = threadCount();
    }
    // After 5 s this is the last count read, which the caller still has to compare.
    return count;
}

} // namespace testsupport
