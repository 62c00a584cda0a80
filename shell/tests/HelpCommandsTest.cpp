/*
 * Sends help messages to a Studio and checks after each whether the help window is visible and
 * which address its page shows. The page is the host's fake web view, so the tests see the
 * requested address without a real browser. A page exists only once a topic has been shown, which
 * is why the tests also look at whether one was made.
 */
#include "core/base/FileNames.h"
#include "core/base/Registry.h"
#include "shell/tests/Studio.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

using platform::testhost::FakeWebView;

namespace {

// Built with the dialog's own path function, so the tests check which topic was chosen and not
// where help files lie.
std::string uriOf(const std::string& topic) {
    return makeFileUri(CDlgHelp::makeTopicPath(topic));
}

// Null while no view is live, so a test must check the result before using it.
FakeWebView* pageOf(Studio& studio) {
    auto& live = studio.host.webViews->live;
    return live.empty() ? nullptr : live.front();
}

} // namespace

TEST(HelpCommands, TheViewMakesTheHelpWindowHiddenAndWithoutAPage) {
    Studio studio;
    CDlgHelp& help = studio.view->helpWindow();
    EXPECT_TRUE(::IsWindow(help.m_hWnd));
    EXPECT_FALSE(help.IsWindowVisible());
    EXPECT_EQ(studio.host.webViews->created, 0);
}

TEST(HelpCommands, RequestsShowTheirTopicAndOnlyIfVisibleOnesWaitForAnOpenWindow) {
    struct Step {
        UINT message;
        std::string topic;
        LPARAM lParam;
        bool visibleAfter;
        std::string shownAfter; // empty: no page yet
    };
    // The steps share one window, so their order matters. With lParam 1, "Tone" finds the window
    // closed and changes nothing, while "BilateralSound" replaces the topic because "Effects" has
    // opened it.
    const Step steps[] = {
        {UWM_SHOW_HELP, "Tone", 1, false, ""},
        {UWM_SHOW_HELP, "Effects", 0, true, "Effects"},
        {UWM_SHOW_HELP, "BilateralSound", 1, true, "BilateralSound"},
        {UWM_HELP_INDEX, "", 0, true, "index"},
        {UWM_SHOW_SHORTCUTS, "", 0, true, "KeyboardShortcuts"},
    };
    Studio studio;
    CDlgHelp& help = studio.view->helpWindow();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.topic + " " + std::to_string(step.message));
        // The message carries the string's address, so this copy has to live until the send
        // returns.
        std::string topic = step.topic;
        studio.send(step.message,
                    step.message == UWM_SHOW_HELP ? reinterpret_cast<WPARAM>(&topic) : 0,
                    step.lParam);
        EXPECT_EQ(help.IsWindowVisible() != FALSE, step.visibleAfter);
        if (step.shownAfter.empty()) {
            EXPECT_EQ(pageOf(studio), nullptr);
        } else {
            ASSERT_NE(pageOf(studio), nullptr);
            EXPECT_EQ(pageOf(studio)->shownUri(), uriOf(step.shownAfter));
        }
    }
    // Closed again, a request for an open window only leaves it closed.
    platform::window::inputClose(help.m_hWnd);
    std::string topic = "Noise";
    studio.send(UWM_SHOW_HELP, reinterpret_cast<WPARAM>(&topic), 1);
    EXPECT_FALSE(help.IsWindowVisible());
    // Closing keeps the page alive with its last topic, and "Noise" never reaches it.
    EXPECT_EQ(pageOf(studio)->shownUri(), uriOf("KeyboardShortcuts"));
}

TEST(HelpCommands, TheWelcomePageShowsOnTheFirstRunOnly) {
    struct Case {
        const char* stored;
        bool shown;
    };
    // The settings have no way to remove a value: an empty one stands for none.
    const Case cases[] = {{"", true}, {"0", true}, {"1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Studio studio(false);
        // Written before the host advances, since the first-run check reads the value during that
        // step.
        regWriteString(RegHive::CurrentUser, "MsgHelp", c.stored);
        studio.host.advance(10);
        CDlgHelp& help = studio.view->helpWindow();
        EXPECT_EQ(help.IsWindowVisible() != FALSE, c.shown);
        if (c.shown) {
            ASSERT_NE(pageOf(studio), nullptr);
            EXPECT_EQ(pageOf(studio)->shownUri(), uriOf("index"));
        } else {
            EXPECT_EQ(studio.host.webViews->created, 0);
        }
        std::string stored;
        regReadString(RegHive::CurrentUser, "MsgHelp", stored);
        EXPECT_EQ(stored, "1");
    }
}

TEST(HelpCommands, PlayFromThePageOfTheActiveHelpWindowIsTheMainWindowsPlay) {
    Studio studio;
    studio.send(UWM_HELP_INDEX);
    ASSERT_EQ(studio.host.activeWindow(), studio.view->helpWindow().m_hWnd);
    Studio::Box box;
    // The answer must be ready before the key press, which brings up the message box.
    studio.answer(0, &box);
    EXPECT_TRUE(pageOf(studio)->pressKey('P'));
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "The session is empty.");
    EXPECT_TRUE(pageOf(studio)->pageKeys.empty());
}
