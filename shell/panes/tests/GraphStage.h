#pragma once

// The curve pane on the test host: 1000 x 300, so the plot runs from T 61 to B 291 and the
// strip from L 200 to R 984 at scale 1.

#include "shell/panes/PaneGraph.h"
#include "shell/panes/tests/PaneStage.h"
#include "ui/UiDialogMessage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace panetest {

struct GraphStage : PaneStage<CPaneGraph> {
    static constexpr int kTop = 61;
    static constexpr int kBottom = 291;
    static constexpr int kLeft = 200;
    static constexpr int kRight = 984;

    struct Box {
        bool shown = false;
        std::string title;
        std::string text;
    };

    GraphStage() : PaneStage(1000, 300) {}

    CGraph& master() { return session().masterCurve; }
    void command(int id) { pane.SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
    void choose(int entry) {
        auto* list = dynamic_cast<CComboBox*>(pane.GetDlgItem(kGraphDroplistId));
        list->SetCurSel(entry);
        pane.SendMessage(WM_COMMAND, MAKEWPARAM(kGraphDroplistId, CBN_SELCHANGE), 0);
    }
    CWnd* button(int id) { return pane.GetDlgItem(id); }
    void moveTo(int x, int y) { host.moveTo(at(x, y)); }
    void press(int x, int y) {
        host.moveTo(at(x, y));
        host.press();
    }
    void click(int x, int y) {
        press(x, y);
        host.release();
    }
    // When the next message box shows, records it and presses OK.
    void answerBox(Box& seen) {
        host.whenIdle([this, &seen] {
            auto* box = dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()));
            if (!box)
                return;
            seen = {true, box->title, box->text};
            clickItem(*box, 1000);
        });
    }
    void clickItem(const CWnd& window, int id) {
        CWnd* item = window.GetDlgItem(id);
        if (!item)
            return;
        CRect rect;
        item->GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }
    // The column and row of a point on the session lane at zoom 1.
    // The slider covers the strip's right end.
    static int column(double x) {
        return std::min(kLeft + static_cast<int>((kRight - kLeft) * x), kRight - 1);
    }
    static int row(double y) { return kBottom - static_cast<int>((kBottom - kTop) * y); }
};

} // namespace panetest
