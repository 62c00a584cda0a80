#pragma once

namespace platform::system {

// Seconds of processor time the calling thread has had since it started. Unlike the wall
// clock it stands still while the thread waits, is switched out or its virtual processor
// is held up by the host, so it tells the cost of a piece of work from the time it took.
// A system call that never blocks or allocates: safe on a real-time thread.
double threadProcessorSeconds();

} // namespace platform::system
