/*
 * Sends WM_COMMAND to a window whose constructor maps one notification and one command, and
 * compares which entry ran. The cases share one window, so its record is cleared before each send.
 */
#include "platform/testhost/TestHost.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <string>

using platform::testhost::TestHost;

namespace {

constexpr UINT kMapListId = 8;
constexpr UINT kMapButtonId = 9;

// A window with a list's change notification and a button's command in its map.
class CommandMapWindow : public CWnd {
public:
    std::string ran;
    CommandMapWindow() {
        mapNotify(kMapListId, CBN_SELCHANGE, [this] { ran += "list "; });
        mapCommand(kMapButtonId, [this] { ran += "button "; });
    }
};

TEST(CommandMapTest, CommandsAndNotificationsReachTheirEntriesWithOrWithoutTheControl) {
    TestHost host;
    CommandMapWindow window;
    ASSERT_TRUE(
        window.Create(nullptr, "map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    // The window's own handle stands in for a control's; a nonzero lParam marks the message as
    // coming from a control.
    const auto control = reinterpret_cast<LPARAM>(window.m_hWnd);
    struct Case {
        const char* name;
        UINT id, code;
        LPARAM from;
        const char* ran;
    };
    // CBN_SELCHANGE and an accelerator's code are both 1, so for the button's id lParam decides: 0
    // runs the command, a control's handle does not. The list's entry matches on id and code, with
    // or without a handle.
    const Case cases[] = {
        {"change from the list", kMapListId, CBN_SELCHANGE, control, "list "},
        {"change sent without the list", kMapListId, CBN_SELCHANGE, 0, "list "},
        {"click on the list's id", kMapListId, BN_CLICKED, control, ""},
        {"menu item", kMapButtonId, 0, 0, "button "},
        {"accelerator", kMapButtonId, 1, 0, "button "},
        {"click", kMapButtonId, BN_CLICKED, control, "button "},
        {"other notification of the button", kMapButtonId, CBN_SELCHANGE, control, ""},
    };
    for (const Case& c : cases) {
        window.ran.clear();
        window.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), c.from);
        EXPECT_EQ(window.ran, c.ran) << c.name;
    }
    window.DestroyWindow();
}

} // namespace
