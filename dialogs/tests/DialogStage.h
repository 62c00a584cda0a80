#pragma once

// A headless owner window for running the editing dialogs modally on the test host.

#include "platform/testhost/TestHost.h"
#include "platform/window/Wnd.h"
#include "ui/UiDialogMessage.h"

#include <string>

namespace dialogtest {

struct DialogStage {
    struct Box {
        bool shown = false;
        std::string title;
        std::string text;
        int count = 0; // boxes answered
    };

    platform::testhost::TestHost host;
    CWnd owner;

    explicit DialogStage(double scale = 1.0) : host(scale) {
        owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 900), nullptr, 0);
    }
    ~DialogStage() { owner.DestroyWindow(); }

    // The screen point of a point in window's client area.
    static CPoint screenOf(const CWnd& window, CPoint client) {
        window.ClientToScreen(&client);
        return client;
    }
    void clickAt(const CWnd& window, CPoint client) { host.click(screenOf(window, client)); }
    void clickItem(const CWnd& dialog, int id) {
        CWnd* item = dialog.GetDlgItem(id);
        if (!item)
            return;
        CRect rect;
        item->GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }
    // When the next message boxes show (up to upTo of them), records the last and presses
    // each one's first button.
    void answerBox(Box& seen, int upTo = 1) {
        for (int i = 0; i < upTo; ++i) {
            host.whenIdle([this, &seen] {
                auto* box = dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()));
                if (!box)
                    return;
                seen = {true, box->title, box->text, seen.count + 1};
                clickItem(*box, 1000);
            });
        }
    }
};

} // namespace dialogtest
