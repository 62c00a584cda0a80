/*
 * Checks how application, document template, frame, view and document work together: the order of
 * their creation, the route of a command and the end of a run. The classes write notes to one
 * shared log when they are reached, and the tests compare that log with the expected sequence. The
 * fixture points the log at its own vector before a test body runs and takes it away afterwards,
 * so note must not be called outside such a test.
 */
#include "platform/window/DocView.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

using platform::testhost::TestHost;

namespace {

std::vector<std::string>* g_log = nullptr;
void note(const std::string& what) {
    g_log->push_back(what);
}

constexpr UINT kViewCommand = 0x8101;
constexpr UINT kDocumentCommand = 0x8102;
constexpr UINT kFrameCommand = 0x8103;
constexpr UINT kAppCommand = 0x8104;

class SessionDoc : public CDocument {
public:
    SessionDoc() {
        mapCommand(kDocumentCommand, [] { note("doc:command"); });
    }
    BOOL OnNewDocument() override {
        note("doc:new");
        return CDocument::OnNewDocument();
    }
};

class SessionView : public CView {
public:
    SessionView() {
        mapCommand(kViewCommand, [] { note("view:command"); });
        mapHandler<WM_CREATE>(&SessionView::OnCreate);
    }
    // The "+doc" suffix records that the document was already attached when the first update came.
    void OnInitialUpdate() override {
        note(std::string("view:initialUpdate") + (GetDocument() ? "+doc" : ""));
        CView::OnInitialUpdate();
    }

protected:
    int OnCreate(LPCREATESTRUCT cs) {
        note("view:create");
        return CView::OnCreate(cs);
    }
};

class MainFrame : public CFrameWnd {
public:
    MainFrame() {
        mapCommand(kFrameCommand, [] { note("frame:command"); });
        mapHandler<WM_CREATE>(&MainFrame::OnCreate);
    }

protected:
    int OnCreate(LPCREATESTRUCT cs) {
        note("frame:create");
        return CFrameWnd::OnCreate(cs);
    }
};

class App : public CWinApp {
public:
    App() {
        mapCommand(kAppCommand, [] { note("app:command"); });
    }
    // OnFileNew has the template build document, frame and view from the three factories. A null
    // m_pMainWnd afterwards means that no frame came of it, and FALSE reports the failure.
    BOOL InitInstance() override {
        AddDocTemplate(std::make_unique<CSingleDocTemplate>(
            128, [] { return std::make_unique<SessionDoc>(); },
            [] { return std::make_unique<MainFrame>(); },
            [] { return std::make_unique<SessionView>(); }));
        OnFileNew();
        if (!m_pMainWnd)
            return FALSE;
        m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
        return TRUE;
    }
    int ExitInstance() override {
        note("app:exit");
        // A distinctive value, so that the closing test can tell that runApplication returns this
        // result.
        return 3;
    }
};

struct DocViewTest : testing::Test {
    std::vector<std::string> log;
    DocViewTest() { g_log = &log; }
    ~DocViewTest() override { g_log = nullptr; }
};

TEST_F(DocViewTest, FirstDocumentMakesFrameViewAndDocumentInTheFrameworksOrder) {
    TestHost host;
    App app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(log, (std::vector<std::string>{"frame:create", "view:create", "doc:new",
                                             "view:initialUpdate+doc"}));
    auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    CRect client, view;
    frame->GetClientRect(&client);
    frame->GetActiveView()->GetWindowRect(&view);
    EXPECT_EQ(view.Size(), client.Size()) << "the view fills the maximised frame";
    EXPECT_EQ(client.Size(), CSize(1920, 1040));
    // A new session reuses the one document, frame and view.
    log.clear();
    app.OnFileNew();
    EXPECT_EQ(log, (std::vector<std::string>{"doc:new"}));
}

TEST_F(DocViewTest, CommandsRouteFromViewToDocumentFrameAndApplication) {
    TestHost host;
    App app;
    ASSERT_TRUE(app.InitInstance());
    log.clear();
    // Each of the first four commands is mapped in just one class, so its note shows how far it
    // travelled. 0x8199 is mapped nowhere and must leave no note.
    for (UINT command : {kViewCommand, kDocumentCommand, kFrameCommand, kAppCommand, 0x8199u})
        app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(command, 1), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"view:command", "doc:command", "frame:command",
                                             "app:command"}));
}

TEST_F(DocViewTest, ClosingTheMainFrameEndsTheRun) {
    TestHost host;
    App app;
    // app is captured by reference and its main window looked up late, because InitInstance
    // creates that window only once the run has started.
    host.whenIdle([&] { platform::window::inputClose(app.m_pMainWnd->m_hWnd); });
    EXPECT_EQ(runApplication(app), 3);
    EXPECT_TRUE(host.quitRequested);
    EXPECT_EQ(log.back(), "app:exit");
    EXPECT_EQ(host.stuckLoops, 0);
}

} // namespace
