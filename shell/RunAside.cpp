#include "shell/RunAside.h"

#include "platform/window/WindowSystem.h"
#include "platform/window/Wnd.h"

#include <atomic>
#include <thread>

void runAside(CWnd& window, const std::function<void()>& work) {
    using namespace platform::window;
    CWnd* top = window.GetTopLevelParent();
    const HWND topHandle = top ? top->m_hWnd : nullptr;
    const bool disableTop = top && top->IsWindowEnabled();
    if (disableTop)
        top->EnableWindow(FALSE);
    Host* const loopHost = host();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        // The loop below may be waiting for an event: this is one.
        if (loopHost)
            loopHost->wakeForPosts();
    });
    runModalLoop([&] { return done.load(); });
    // A host that cannot wait (the test host with nothing left to do) returns early.
    worker.join();
    if (disableTop && IsWindow(topHandle)) {
        top->EnableWindow(TRUE);
        if (loopHost)
            loopHost->activateNative(topHandle);
    }
}
