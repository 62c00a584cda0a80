#pragma once

#include "platform/testhost/TestHost.h"
#include "platform/window/Accelerators.h"
#include "platform/window/DocView.h"
#include "ui/tests/ScopedDisplayScale.h"

namespace uitest {

inline constexpr UINT kPlayCommand = 32963;

// A view that counts the play commands that reach it.
class PlayCountingView : public CView {
public:
    int plays = 0;
    PlayCountingView() {
        mapCommand(kPlayCommand, [this] { ++plays; });
    }
};

// A shown main window at a display scale, with P for kPlayCommand in its keyboard table and
// a view filling it, for the windows that the view owns: they pass the main window's keys on.
template <class View = PlayCountingView> struct MainWindowStage {
    MainWindowStage(UINT keyTable, double scale) : host(scale), displayScale(scale) {
        platform::window::registerAcceleratorTable(
            keyTable, {{FVIRTKEY, 'P', static_cast<WORD>(kPlayCommand)}});
        frame.LoadFrame(keyTable);
        CRect client;
        frame.GetClientRect(&client);
        view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &frame, AFX_IDW_PANE_FIRST);
        frame.SetActiveView(&view);
        frame.ShowWindow(SW_SHOW);
        AfxSetMainWnd(&frame);
    }
    ~MainWindowStage() { AfxSetMainWnd(nullptr); }
    MainWindowStage(const MainWindowStage&) = delete;
    MainWindowStage& operator=(const MainWindowStage&) = delete;

    platform::testhost::TestHost host;
    ScopedDisplayScale displayScale;
    CFrameWnd frame;
    View view;
};

} // namespace uitest
