#pragma once

#include <functional>

class CWnd;

// Runs work, a blocking call such as a version fetch, on a thread of its own while the
// user-interface thread goes on painting, firing timers and delivering posts. Meanwhile the
// top-level window of `window` takes no input, as under a modal dialog, and it is active
// again afterwards. work must not touch windows.
void runAside(CWnd& window, const std::function<void()>& work);
