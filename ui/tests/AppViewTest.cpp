/*
 * Checks that getActiveAppView() yields null without a main window or when the main window's view
 * is no CAppView, and otherwise a view whose sendToView() reaches WindowProc().
 */
#include "ui/AppView.h"

#include "platform/testhost/TestHost.h"
#include "platform/window/DocView.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ProgramView : public CView, public CAppView {
public:
    std::vector<UINT> received;
    LRESULT sendToView(UINT message, WPARAM wParam, LPARAM lParam) override {
        return SendMessage(message, wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Records only WM_APP and above, because window creation also sends system messages, which
        // would spoil the exact comparison with a single UWM_PLAY.
        if (message >= WM_APP)
            received.push_back(message);
        return CView::WindowProc(message, wParam, lParam);
    }
};

class OtherView : public CView {};

template <class View> std::unique_ptr<CSingleDocTemplate> openWith() {
    auto docTemplate = std::make_unique<CSingleDocTemplate>(
        128, [] { return std::make_unique<CDocument>(); },
        [] { return std::make_unique<CFrameWnd>(); }, [] { return std::make_unique<View>(); });
    docTemplate->OpenDocumentFile(nullptr);
    return docTemplate;
}

} // namespace

TEST(AppViewTest, TheMainWindowsProgramViewTakesTheMessagesAndNothingElseIsOne) {
    platform::testhost::TestHost host;
    AfxSetMainWnd(nullptr);
    EXPECT_EQ(getActiveAppView(), nullptr);

    auto other = openWith<OtherView>();
    AfxSetMainWnd(other->frame());
    EXPECT_EQ(getActiveAppView(), nullptr);

    auto program = openWith<ProgramView>();
    AfxSetMainWnd(program->frame());
    CAppView* view = getActiveAppView();
    ASSERT_NE(view, nullptr);
    view->sendToView(UWM_PLAY);
    EXPECT_EQ(static_cast<ProgramView*>(program->view())->received, std::vector<UINT>{UWM_PLAY});
    // Clears the main window while the frame still exists, since the host and the templates are
    // locals that go away when the test ends.
    AfxSetMainWnd(nullptr);
}
