#pragma once

#include "core/engine/EngineMessage.h"
#include "platform/window/Wnd.h"

#include <functional>
#include <thread>

// Shows the engine helpers' messages on the user-interface thread: shown at once when they
// come from it, else posted to this hidden window and shown when the loop reaches them.
class CEngineMessageWindow : public CWnd {
public:
    using Show = std::function<void(const CEngineMessage&)>;

    // Creates the window on the calling (user-interface) thread and installs the sink.
    explicit CEngineMessageWindow(Show show);
    ~CEngineMessageWindow() override;

private:
    static constexpr UINT kShowMessage = WM_APP + 0x3F0;
    LRESULT onShow(WPARAM wParam, LPARAM lParam);

    Show show_;
    std::thread::id uiThread_;
};
