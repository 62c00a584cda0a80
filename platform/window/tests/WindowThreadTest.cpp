#include "platform/testhost/TestHost.h"
#include "platform/window/WinApi.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A worker that touches a window instead of posting to it is stopped at once, whatever it
// does with the window.
TEST(WindowThreadDeathTest, OnlyTheWindowsOwnThreadTouchesIt) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is in debug builds only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Touch {
        const char* what;
        void (*touch)(CWnd& window);
    };
    const Touch touches[] = {
        {"text", [](CWnd& window) { window.SetWindowText("from a worker"); }},
        {"enable", [](CWnd& window) { window.EnableWindow(FALSE); }},
        {"send", [](CWnd& window) { window.SendMessage(WM_APP + 1); }},
        {"repaint", [](CWnd& window) { window.Invalidate(); }},
    };
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.what);
        EXPECT_DEATH(
            {
                platform::testhost::TestHost host;
                CWnd window;
                window.Create(nullptr, "window", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100),
                              nullptr, 0);
                std::thread worker([&] { t.touch(window); });
                worker.join();
            },
            "touched from a thread other than its own");
    }
#endif
}

TEST(WindowThread, PostingFromAWorkerIsAllowed) {
    platform::testhost::TestHost host;
    CWnd window;
    int received = 0;
    window.mapMessage(WM_APP + 1, [&](WPARAM, LPARAM) -> LRESULT {
        ++received;
        return 0;
    });
    window.Create(nullptr, "window", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    const HWND handle = window.m_hWnd;
    std::thread worker([handle] { ::PostMessage(handle, WM_APP + 1); });
    worker.join();
    platform::window::deliverPosted();
    EXPECT_EQ(received, 1);
    window.DestroyWindow();
}

} // namespace
