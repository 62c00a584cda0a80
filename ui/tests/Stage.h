#pragma once

// A headless top-level window on the dialog gradient to put controls on.

#include "platform/testhost/TestHost.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/Wnd.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

#include <string>
#include <vector>

namespace uitest {

// Records the program messages and button notifications its controls send.
class StageWindow : public CWnd {
public:
    StageWindow() { mapHandler<WM_ERASEBKGND>(&StageWindow::OnEraseBkgnd); }
    struct Note {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string text; // the committed text of UWM_VALUE_COMMITTED
    };
    std::vector<Note> notes;
    // Replaces a committed value, as a parameter row does.
    std::string replaceCommitted;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case UWM_VALUE_COMMITTED: {
            auto* text = platform::window::borrowedPayload<std::string>(wParam);
            notes.push_back({message, wParam, lParam, *text});
            if (!replaceCommitted.empty())
                *text = replaceCommitted;
            return 0;
        }
        case UWM_TAB_SELECTED:
        case UWM_LIST_SELCHANGE:
        case UWM_LIST_DBLCLK:
        case UWM_COMMAND_ROW:
            notes.push_back({message, wParam, lParam, {}});
            return 0;
        case WM_COMMAND:
            notes.push_back({message, wParam, lParam, {}});
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
    int count(UINT message) const {
        int n = 0;
        for (const Note& note : notes)
            n += note.message == message;
        return n;
    }

protected:
    BOOL OnEraseBkgnd(CDC* dc) {
        CRect client;
        GetClientRect(&client);
        drawBox(dc, client, CColor(0), kUiDialogGradient, 0, 0, 1.0);
        return TRUE;
    }
};

struct Stage {
    platform::testhost::TestHost host;
    StageWindow window;
    explicit Stage(int width = 400, int height = 300) {
        window.Create(nullptr, "stage", WS_POPUP | WS_VISIBLE,
                      CRect(100, 100, 100 + width, 100 + height), nullptr, 0);
    }
    ~Stage() { window.DestroyWindow(); }
    // Screen point of a point in the stage's client area.
    static CPoint at(int x, int y) { return {100 + x, 100 + y}; }
    CColor pixel(int x, int y) { return CColor::fromColorRef(host.pixel(window.m_hWnd, x, y)); }
    void hoverAt(int x, int y) {
        host.moveTo(at(x, y));
        host.advance(5);
    }
};

inline bool close(const CColor& a, const CColor& b, int tolerance = 2) {
    auto near1 = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return near1(a.red, b.red) && near1(a.green, b.green) && near1(a.blue, b.blue);
}

} // namespace uitest
