#pragma once

// A pane on a top-level window of the test host that stands in for the main view: it
// records the messages panes send to their parent.

#include "core/model/OrvenDoc.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/Wnd.h"
#include "shell/document/SessionDocument.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <functional>
#include <vector>

namespace panetest {

class ViewStandIn : public CWnd {
public:
    ViewStandIn() { mapHandler<WM_ERASEBKGND>(&ViewStandIn::OnEraseBkgnd); }

    struct Note {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Note> notes;
    // Stands in for the view's handling of a message, after it was recorded.
    std::function<void(const Note&)> handle;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_APP) {
            notes.push_back({message, wParam, lParam});
            if (handle)
                handle(notes.back());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int count(UINT message) const {
        int n = 0;
        for (const Note& note : notes)
            n += note.message == message;
        return n;
    }

protected:
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
};

using uitest::ScopedDisplayScale;

// The view stand-in at screen (100, 100), the pane filling it, a 1200 s session.
template <class Pane> struct PaneStage {
    static constexpr int kLeft = 100;
    static constexpr int kTop = 100;

    platform::testhost::TestHost host;
    CSessionDocument document;
    ViewStandIn view;
    Pane pane;

    explicit PaneStage(int width = 1000, int height = 100, int headerWidth = 200,
                       int rightMargin = 16) {
        COrvenDoc& doc = document.session;
        doc.length = 1200;
        doc.headerWidth = headerWidth;
        doc.rightMargin = rightMargin;
        doc.showPlayhead = true;
        view.Create(nullptr, "view", WS_POPUP | WS_VISIBLE,
                    CRect(kLeft, kTop, kLeft + width, kTop + height), nullptr, 0);
        pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &view, 20000);
        pane.setDocument(&document);
        pane.updateLayout();
    }
    ~PaneStage() { view.DestroyWindow(); }

    COrvenDoc& session() { return document.session; }
    static CPoint at(int x, int y) { return {kLeft + x, kTop + y}; }
    CColor pixel(int x, int y) { return CColor::fromColorRef(host.pixel(view.m_hWnd, x, y)); }
};

} // namespace panetest
