/*
 * Builds a studio window on the test host for a benchmark run: the constructor opens a new
 * document through the template, the caller fills session(), and showSessionAnew() then rebuilds
 * the panes and paints them.
 */
#pragma once

#include "platform/testhost/TestHost.h"
#include "platform/window/WindowSystem.h"
#include "res/Resource.h"
#include "shell/MainFrame.h"
#include "shell/OrvenView.h"
#include "shell/document/SessionDocument.h"

#include <memory>

// The studio's document, frame and view past the start-up, maximised on a 1920 x 1080
// screen without a panel.
struct BenchStudio {
    // Declared first, so it is built before the template and destroyed after it.
    platform::testhost::TestHost host;
    std::unique_ptr<CSingleDocTemplate> docTemplate;
    // Borrowed, like the two below: the factories hand over unique_ptrs, so don't use these once
    // docTemplate is reset.
    CSessionDocument* document = nullptr;
    CMainFrame* frame = nullptr;
    COrvenView* view = nullptr;

    BenchStudio() {
        // Must precede the maximising below, which fills the work area.
        host.fakes.monitors->monitors[0].workArea = CRect(0, 0, 1920, 1080);
        docTemplate = std::make_unique<CSingleDocTemplate>(
            IDR_MAINFRAME, [] { return std::make_unique<CSessionDocument>(); },
            [] { return std::make_unique<CMainFrame>(); },
            [] { return std::make_unique<COrvenView>(); });
        document = static_cast<CSessionDocument*>(docTemplate->OpenDocumentFile(nullptr));
        frame = static_cast<CMainFrame*>(docTemplate->frame());
        AfxSetMainWnd(frame);
        view = static_cast<COrvenView*>(docTemplate->view());
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        host.advance(10);
        host.pump();
    }
    ~BenchStudio() {
        // Needs the view, so it comes before the template's reset.
        view->transport().stopAll();
        docTemplate.reset();
        AfxSetMainWnd(nullptr);
        platform::window::deliverPosted();
    }
    COrvenDoc& session() { return document->session; }
    HWND top() const { return frame->m_hWnd; }
    void showSessionAnew() {
        view->resetPanes();
        host.render(top());
    }
};
