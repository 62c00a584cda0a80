/*
 * Checks that the core's hook functions for pumping messages, choosing a folder and reading the
 * display scale reach the window layer once they are installed. The fixture creates a test host,
 * installs the hooks and clears them again afterwards, so each test can call the plain functions
 * and compare the results with the host's fakes or a real window.
 */
#include "core/base/UiHooks.h"
#include "platform/testhost/TestHost.h"
#include "shell/UiHooksInstall.h"

#include <gtest/gtest.h>

using platform::testhost::TestHost;

namespace {

class Counter : public CWnd {
public:
    int count = 0;
    Counter() {
        mapMessage(WM_APP + 1, [this](WPARAM, LPARAM) -> LRESULT { return ++count; });
    }
};

struct Hooks : testing::Test {
    // As a member it exists before the constructor body installs the hooks and until after the
    // destructor has cleared them.
    TestHost host{1.25};
    Hooks() { installWindowUiHooks(); }
    ~Hooks() override { installUiHooks({}); }
};

TEST_F(Hooks, PumpMessagesDeliversWhatWasPosted) {
    Counter counter;
    counter.Create(nullptr, "c", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    counter.PostMessage(WM_APP + 1);
    counter.PostMessage(WM_APP + 1);
    // Posted messages wait in the queue, so nothing may have been counted before the pump.
    EXPECT_EQ(counter.count, 0);
    pumpMessages();
    EXPECT_EQ(counter.count, 2);
}

TEST_F(Hooks, BrowseForFolderAsksTheChooserWithThePresetFolder) {
    struct Case {
        bool accepted;
        std::string answer;
        bool result;
        std::string path;
    };
    // A refused choice must leave the preset path as it was.
    const Case cases[] = {
        {true, "/home/listener/Music", true, "/home/listener/Music"},
        {false, "", false, "/start"},
    };
    CWnd owner;
    owner.Create(nullptr, "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    for (const Case& c : cases) {
        host.fakes.fileChooser->answers.push_back({c.accepted, {c.answer}});
        std::string path = "/start";
        EXPECT_EQ(browseForFolder(owner.m_hWnd, path, "Sound Library"), c.result);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(host.fakes.fileChooser->asked.back().initialFolder, "/start");
        EXPECT_EQ(host.fakes.fileChooser->folderTitles.back(), "Sound Library");
    }
    // A stale owner handle is harmless.
    const HWND stale = owner.m_hWnd;
    owner.DestroyWindow();
    std::string path = "/start";
    EXPECT_FALSE(browseForFolder(stale, path, "Sound Library"));
}

TEST_F(Hooks, DpiScaleIsTheDisplayScale) {
    EXPECT_DOUBLE_EQ(getDpiScale(), 1.25);
}

} // namespace
