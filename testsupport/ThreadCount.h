#pragma once

#include <cstddef>

namespace testsupport {

// Threads of this process now.
std::size_t threadCount();

// The thread count once it reaches expected, or after a few seconds whatever it is then: a
// joined thread can stay listed for a moment, as the kernel wakes the joiner before it takes
// the task out of /proc.
std::size_t threadCountSettled(std::size_t expected);

} // namespace testsupport
