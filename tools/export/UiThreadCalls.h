#pragma once

#include "platform/window/WinTypes.h"

#include <functional>

// Calls from a worker thread that run on a window's own (user-interface) thread: each one is
// posted to the window as `message` and run by its handler, in order with every other post
// to it. A call whose window is gone before delivery is dropped; a question then gets its
// answer for a closed window.
class CUiThreadCalls {
public:
    CUiThreadCalls(HWND target, UINT message) : m_target(target), m_message(message) {}

    void post(std::function<void()> call) const;
    // Waits for the answer.
    int ask(std::function<int()> question, int answerIfGone) const;

    // The window's handler of `message`.
    static void runPosted(WPARAM wParam);

private:
    HWND m_target;
    UINT m_message;
};
