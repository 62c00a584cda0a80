#pragma once

#include "platform/window/WinTypes.h"

#include <functional>
#include <memory>

// Calls from a worker thread that run on a window's own (user-interface) thread: each one is
// posted to the window as `message` and run by its handler, in order with every other post
// to it. A call whose window is gone before delivery is dropped; a question then gets its
// answer for a closed window. Copies share one gate: once any copy is closed (the window
// goes), a waiting question returns that answer at once and nothing more is posted, so the
// window's thread can join the worker without delivering its posts.
class CUiThreadCalls {
public:
    CUiThreadCalls(HWND target, UINT message);

    void post(std::function<void()> call) const;
    // Waits for the answer.
    int ask(std::function<int()> question, int answerIfGone) const;
    void close() const;

    // The window's handler of `message`.
    static void runPosted(WPARAM wParam);

    struct Gate;

private:
    HWND m_target;
    UINT m_message;
    std::shared_ptr<Gate> m_gate;
};
