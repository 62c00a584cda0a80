/*
 * Checks the help window from a topic's name to the page it loads, using a fake web view that
 * records its loads, its keys and its rectangle. Each window test builds a fixture with a main
 * window and a hidden help window. The first showTopic makes the page, and later topics, the
 * toolbar buttons and the close box all work on that same page, so a test must show a topic before
 * it uses page().
 */
#include "dialogs/DlgHelp.h"
#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/WindowSystem.h"
#include "ui/Theme.h"
#include "ui/tests/MainWindowStage.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::testhost::FakeWebView;

namespace {

constexpr UINT kTable = 128;

// A main window with P in its keyboard table, and the help window made as the view makes it.
struct HelpFixture : uitest::MainWindowStage<> {
    // The base is constructed first, so the view already exists when the help window is made on
    // it.
    explicit HelpFixture(double scale = 1.0) : MainWindowStage(kTable, scale) {
        help.create(&view);
    }
    // The window is destroyed here while the host and the main window still exist, since the base
    // is torn down after this body.
    ~HelpFixture() { help.DestroyWindow(); }
    // Null until the first topic has been shown.
    FakeWebView* page() const {
        return host.webViews->live.empty() ? nullptr : host.webViews->live.front();
    }
    std::string uriOf(const std::string& topic) const {
        return makeFileUri(CDlgHelp::makeTopicPath(topic));
    }
    // Clicks the middle of a button in screen coordinates. Index 0 is back, 1 is forward and 2 is
    // home.
    void clickButton(int index) {
        CRect rect;
        help.toolbar().button(index).GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }

    CDlgHelp help;
};

} // namespace

// The pages must also exist on disk, so a topic whose file is not in the install folder fails here
// even when its path is built correctly.
TEST(HelpWindow, TopicsArePagesOfTheInstalledHelpFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"index", "/Help/help_files/index.html"},
        {"KeyboardShortcuts", "/Help/help_files/KeyboardShortcuts.html"},
        {"ExternalAudio", "/Help/help_files/ExternalAudio.html"},
    };
    for (const auto& [topic, tail] : cases) {
        const std::string path = CDlgHelp::makeTopicPath(topic);
        EXPECT_EQ(path, getInstallPath() + tail);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
}

TEST(HelpWindow, IsMadeHiddenWithoutAPageAndTheFirstTopicShowsItAndMakesThePage) {
    HelpFixture f;
    EXPECT_FALSE(f.help.IsWindowVisible());
    EXPECT_EQ(f.host.webViews->created, 0) << "no web view before the first topic";

    f.help.showTopic("index");
    EXPECT_TRUE(f.help.IsWindowVisible());
    EXPECT_TRUE(f.host.isNativeVisible(f.help.m_hWnd));
    ASSERT_NE(f.page(), nullptr);
    EXPECT_EQ(f.page()->shownUri(), f.uriOf("index"));
    // The page lies under the bar, across the whole width.
    CRect client;
    f.help.GetClientRect(&client);
    // The page is hosted by the browser child and not by the help window itself, so its rectangle
    // counts from the child's corner.
    EXPECT_EQ(f.page()->window, f.help.browser().m_hWnd);
    CRect browser;
    f.help.browser().GetWindowRect(&browser);
    f.help.ScreenToClient(&browser);
    // At scale 1 the bar is 48 pixels high. The child therefore starts at y 48 in the help window,
    // while the page inside it starts at 0 and is 48 pixels shorter than the client area.
    EXPECT_EQ(browser, CRect(0, 48, client.Width(), client.Height()));
    EXPECT_EQ(f.page()->rect, CRect(0, 0, client.Width(), client.Height() - 48));

    f.help.showTopic("Tone");
    EXPECT_EQ(f.host.webViews->created, 1) << "one page for the whole run";
    EXPECT_EQ(f.page()->shownUri(), f.uriOf("Tone"));
}

TEST(HelpWindow, BackOnTheFirstPageDoesNothingThenBackForwardAndHomeWalkTheHistory) {
    HelpFixture f;
    f.help.showTopic("index");
    f.clickButton(0);
    EXPECT_EQ(f.page()->shownUri(), f.uriOf("index"));
    // Still the one load from showTopic: going back with nothing behind must not load the page
    // again.
    EXPECT_EQ(f.page()->loads.size(), 1u);

    f.help.showTopic("Effects");
    f.clickButton(0);
    EXPECT_EQ(f.page()->shownUri(), f.uriOf("index"));
    f.clickButton(1);
    EXPECT_EQ(f.page()->shownUri(), f.uriOf("Effects"));
    f.clickButton(1);
    EXPECT_EQ(f.page()->shownUri(), f.uriOf("Effects")) << "nothing ahead";
    f.clickButton(2);
    EXPECT_EQ(f.page()->shownUri(), f.uriOf("index"));
    // The loads are index, Effects and then index again through home. Back and forward move within
    // the history and add none.
    EXPECT_EQ(f.page()->loads.size(), 3u);
}

TEST(HelpWindow, TheCloseBoxHidesItAndTheNextTopicShowsItWithItsHistory) {
    HelpFixture f;
    f.help.showTopic("index");
    f.help.showTopic("Noise");
    // Closing has to leave the window handle valid, because the page and its history live on in it
    // for the next topic.
    platform::window::inputClose(f.help.m_hWnd);
    EXPECT_TRUE(::IsWindow(f.help.m_hWnd));
    EXPECT_FALSE(f.help.IsWindowVisible());
    EXPECT_FALSE(f.host.isNativeVisible(f.help.m_hWnd));

    f.help.showTopic("Voice");
    EXPECT_TRUE(f.help.IsWindowVisible());
    EXPECT_EQ(f.host.webViews->created, 1);
    // Going back from Voice reaches Noise, which was shown before the window was hidden.
    f.clickButton(0);
    EXPECT_EQ(f.page()->shownUri(), f.uriOf("Noise"));
}

TEST(HelpWindow, CannotBeMadeNarrowerThan270ScaledOrLowerThan614Pixels) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        HelpFixture f(scale);
        MINMAXINFO limits{};
        f.help.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        // Only the width follows the scale: at 1.5 it is 405, while the height limit stays 614.
        EXPECT_EQ(limits.ptMinTrackSize.x, static_cast<int>(270 * scale));
        EXPECT_EQ(limits.ptMinTrackSize.y, 614);
    }
}

TEST(HelpWindow, ResizingKeepsTheBarAcrossTheTopAndThePageBelowIt) {
    HelpFixture f(2.0);
    f.help.showTopic("index");
    f.help.MoveWindow(100, 50, 700, 900);
    CRect client;
    f.help.GetClientRect(&client);
    CRect bar;
    f.help.toolbar().GetWindowRect(&bar);
    f.help.ScreenToClient(&bar);
    // The bar's 48 pixels double to 96 at scale 2, and the page loses the same 96 below it.
    EXPECT_EQ(bar, CRect(0, 0, client.Width(), 96));
    EXPECT_EQ(f.page()->rect, CRect(0, 0, client.Width(), client.Height() - 96));
    // The buttons: int(24 s) + 2 int(9 s) wide, int(48 s - 1) high, side by side.
    for (int i = 0; i < CWndToolbarHelp::kButtons; ++i) {
        CRect button;
        f.help.toolbar().button(i).GetWindowRect(&button);
        f.help.toolbar().ScreenToClient(&button);
        // At scale 2 a button is 48 + 2 x 18 = 84 wide and 95 high, so button 1 runs from 84 to
        // 168.
        EXPECT_EQ(button, CRect(i * 84, 0, (i + 1) * 84, 95)) << i;
    }
}

TEST(HelpWindow, KeysInThePageReachTheMainWindowsTableFirstAndTheRestStayThePages) {
    struct Case {
        const char* name;
        UINT key;
        bool mainEnabled;
        bool taken;
        int plays;
    };
    const Case cases[] = {
        {"shortcut", 'P', true, true, 1},
        {"other key", 'Q', true, false, 0},
        {"main window held by a dialog", 'P', false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpFixture f;
        f.help.showTopic("index");
        // A modal dialog disables the main window in this way. P must then start nothing there and
        // go to the page, just as a key that is missing from the table does.
        f.frame.EnableWindow(c.mainEnabled);
        EXPECT_EQ(f.page()->pressKey(c.key), c.taken);
        EXPECT_EQ(f.view.plays, c.plays);
        EXPECT_EQ(f.page()->pageKeys.size(), c.taken ? 0u : 1u);
        EXPECT_TRUE(f.help.IsWindowVisible());
    }
}

TEST(HelpWindow, KeysOnTheWindowItselfReachTheMainWindowsTableToo) {
    HelpFixture f;
    f.help.showTopic("index");
    // With the focus on the help window itself the key comes through the host's keyboard and not
    // through the page's pressKey, which is the other way into the table.
    f.help.SetFocus();
    f.host.key('P');
    EXPECT_EQ(f.view.plays, 1);
}
