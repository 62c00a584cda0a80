#include "Probe.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/Cursor.h"

#include <gtest/gtest.h>

#include <functional>

using platform::testhost::TestHost;
using platform::window::MouseButton;
using probe::Log;
using probe::Probe;

namespace {

// A top-level window at (100, 100) with a child "a" and a grandchild "b" inside it.
struct Tree {
    TestHost host;
    Log log;
    Probe top{"top", log};
    Probe a{"a", log};
    Probe b{"b", log};
    Tree() {
        top.createTop(CRect(100, 100, 400, 300));
        a.createChild(&top, CRect(10, 10, 110, 60), 1);
        b.createChild(&a, CRect(50, 20, 90, 40), 2);
        log.clear();
    }
    // Screen point of a client point of a window.
    static CPoint screen(const CWnd& wnd, int x, int y) {
        CPoint p(x, y);
        wnd.ClientToScreen(&p);
        return p;
    }
    Log only(const std::string& prefix) const {
        Log picked;
        for (const auto& entry : log) {
            if (entry.rfind(prefix, 0) == 0)
                picked.push_back(entry);
        }
        return picked;
    }
};

struct OrderCase {
    const char* name;
    std::function<void(Tree&)> act;
    Log expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(MessageOrder, MatchesTheFramework) {
    Tree tree;
    GetParam().act(tree);
    EXPECT_EQ(tree.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Input, MessageOrder,
    testing::Values(OrderCase{"click",
                              [](Tree& t) { t.host.click(Tree::screen(t.a, 5, 6)); },
                              {"a:move(5,6)", "a:down(5,6)", "a:up(5,6)"}},
                    OrderCase{"doubleClickIsDownUpDoubleUp",
                              [](Tree& t) { t.host.doubleClick(Tree::screen(t.a, 5, 6)); },
                              {"a:move(5,6)", "a:down(5,6)", "a:up(5,6)", "a:move(5,6)",
                               "a:dblclk(5,6)", "a:up(5,6)"}},
                    OrderCase{"slowSecondClickIsAnotherDown",
                              [](Tree& t) {
                                  const CPoint p = Tree::screen(t.a, 5, 6);
                                  t.host.click(p);
                                  t.host.fakes.clock->now += 600;
                                  t.host.click(p);
                              },
                              {"a:move(5,6)", "a:down(5,6)", "a:up(5,6)", "a:move(5,6)",
                               "a:down(5,6)", "a:up(5,6)"}},
                    OrderCase{"secondClickElsewhereIsAnotherDown",
                              [](Tree& t) {
                                  t.host.click(Tree::screen(t.a, 5, 6));
                                  t.host.click(Tree::screen(t.a, 15, 6));
                              },
                              {"a:move(5,6)", "a:down(5,6)", "a:up(5,6)", "a:move(15,6)",
                               "a:down(15,6)", "a:up(15,6)"}},
                    OrderCase{"tripleClickIsDoubleThenDown",
                              [](Tree& t) {
                                  const CPoint p = Tree::screen(t.a, 5, 6);
                                  t.host.doubleClick(p);
                                  t.host.click(p);
                              },
                              {"a:move(5,6)", "a:down(5,6)", "a:up(5,6)", "a:move(5,6)",
                               "a:dblclk(5,6)", "a:up(5,6)", "a:move(5,6)", "a:down(5,6)",
                               "a:up(5,6)"}},
                    OrderCase{"leaveWhenEnteringAChild",
                              [](Tree& t) {
                                  t.a.trackLeave = true;
                                  t.host.moveTo(Tree::screen(t.a, 5, 6));
                                  t.host.moveTo(Tree::screen(t.a, 55, 25));
                              },
                              {"a:move(5,6)", "a:leave", "b:move(5,5)"}},
                    OrderCase{"leaveWhenLeavingTheWindow",
                              [](Tree& t) {
                                  t.a.trackLeave = true;
                                  t.host.moveTo(Tree::screen(t.a, 5, 6));
                                  t.host.moveTo(Tree::screen(t.top, 200, 150));
                              },
                              {"a:move(5,6)", "a:leave", "top:move(200,150)"}},
                    OrderCase{"noLeaveWithoutTracking",
                              [](Tree& t) {
                                  t.host.moveTo(Tree::screen(t.a, 5, 6));
                                  t.host.moveTo(Tree::screen(t.top, 200, 150));
                              },
                              {"a:move(5,6)", "top:move(200,150)"}},
                    OrderCase{"leaveWhenThePointerLeavesTheNativeWindow",
                              [](Tree& t) {
                                  t.a.trackLeave = true;
                                  t.host.moveTo(Tree::screen(t.a, 5, 6));
                                  t.host.moveTo(CPoint(20, 20));
                              },
                              {"a:move(5,6)", "a:leave"}},
                    OrderCase{"hoverAfterRestingForTheHoverTime",
                              [](Tree& t) {
                                  t.a.trackHover = true;
                                  t.host.moveTo(Tree::screen(t.a, 5, 6));
                                  t.host.advance(99);
                                  t.log.push_back("--");
                                  t.host.advance(1);
                              },
                              {"a:move(5,6)", "--", "a:hover(5,6)"}},
                    OrderCase{"wheelInNotchesWithModifiers",
                              [](Tree& t) {
                                  t.host.moveTo(Tree::screen(t.b, 1, 1));
                                  t.host.wheel(-120);
                                  t.host.modifiers = platform::window::kControl;
                                  t.host.wheel(240);
                              },
                              {"b:move(1,1)", "b:wheel-120", "b:wheel240+ctrl"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(Input, CaptureKeepsTheWindowAcrossItsEdge) {
    struct Step {
        CPoint clientOfA; // where the pointer goes, in a's client coordinates
        bool release;
        const char* expected;
    };
    const Step steps[] = {
        {{5, 5}, false, "a:move(5,5)"},
        {{-5, 100}, false, "a:move(-5,100)"}, // over the top-level, outside a
        {{400, 10}, false, "a:move(400,10)"}, // outside the native window
        {{-5, 100}, true, "a:up(-5,100)"},
    };
    Tree tree;
    tree.a.captureOnDown = true;
    tree.host.moveTo(Tree::screen(tree.a, 5, 5));
    tree.host.press();
    tree.log.clear();
    for (const Step& step : steps) {
        tree.host.moveTo(Tree::screen(tree.a, step.clientOfA.x, step.clientOfA.y));
        if (step.release)
            tree.host.release();
        ASSERT_FALSE(tree.log.empty());
        EXPECT_EQ(tree.log.back(), step.expected);
    }
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    tree.log.clear();
    tree.host.moveTo(Tree::screen(tree.a, -5, 101));
    EXPECT_EQ(tree.log, Log{"top:move(5,111)"});
}

TEST(Input, DisabledSubtreeGetsNoInput) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> disable;
        std::function<void(Tree&)> act;
        Log expected;
    };
    const Case cases[] = {
        {"clickOnChildOfDisabledParent",
         [](Tree& t) { t.a.EnableWindow(FALSE); },
         [](Tree& t) { t.host.click(Tree::screen(t.b, 2, 2)); },
         {}},
        {"clickOnDisabledWindow",
         [](Tree& t) { t.b.EnableWindow(FALSE); },
         [](Tree& t) { t.host.click(Tree::screen(t.b, 2, 2)); },
         {}},
        {"siblingAreaStillWorks",
         [](Tree& t) { t.b.EnableWindow(FALSE); },
         [](Tree& t) { t.host.click(Tree::screen(t.a, 2, 2)); },
         {"a:move(2,2)", "a:down(2,2)", "a:up(2,2)"}},
        {"disabledTopLevel",
         [](Tree& t) { t.top.EnableWindow(FALSE); },
         [](Tree& t) {
             t.host.click(Tree::screen(t.a, 2, 2));
             t.host.wheel(120);
         },
         {}},
        {"keysToFocusInDisabledSubtree",
         [](Tree& t) {
             t.b.SetFocus();
             t.top.EnableWindow(FALSE);
             t.log.clear();
         },
         [](Tree& t) { t.host.key('A', "a"); },
         {}},
        {"reEnabledGetsInputAgain",
         [](Tree& t) {
             t.a.EnableWindow(FALSE);
             t.a.EnableWindow(TRUE);
         },
         [](Tree& t) { t.host.click(Tree::screen(t.b, 2, 2)); },
         {"b:move(2,2)", "b:down(2,2)", "b:up(2,2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        c.disable(tree);
        tree.log.clear();
        c.act(tree);
        EXPECT_EQ(tree.log, c.expected);
    }
}

// A control that takes a double click as a second press, changing the message before the
// framework's pre-translation passes it on.
class PressOnDoubleClick : public Probe {
public:
    using Probe::Probe;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_LBUTTONDBLCLK && pMsg->hwnd == m_hWnd)
            pMsg->message = WM_LBUTTONDOWN;
        return FALSE;
    }
};

TEST(Input, PreTranslationCanRewriteTheMessage) {
    Tree tree;
    PressOnDoubleClick button("button", tree.log);
    button.createChild(&tree.top, CRect(200, 10, 260, 40), 3);
    tree.log.clear();
    tree.host.doubleClick(Tree::screen(button, 5, 5));
    EXPECT_EQ(tree.log, (Log{"button:move(5,5)", "button:down(5,5)", "button:up(5,5)",
                             "button:move(5,5)", "button:down(5,5)", "button:up(5,5)"}));
}

TEST(Input, CursorComesFromTheWindowUnderThePointerOrItsParent) {
    Tree tree;
    const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    const HCURSOR picture = platform::window::createCursorFromPicture("/ui/cursor_cut.png", 3, 4);
    EXPECT_EQ(platform::window::cursorInfo(picture)->hotY, 4);
    tree.a.mapMessage(WM_SETCURSOR, [&](WPARAM, LPARAM) -> LRESULT {
        SetCursor(hand);
        return TRUE;
    });
    tree.b.mapMessage(WM_SETCURSOR, [&](WPARAM, LPARAM l) -> LRESULT {
        if (LOWORD(static_cast<DWORD>(l)) != HTCLIENT)
            return FALSE;
        SetCursor(picture);
        return TRUE;
    });
    tree.host.moveTo(Tree::screen(tree.top, 200, 150));
    EXPECT_EQ(tree.host.cursorOf(tree.top.m_hWnd), LoadCursor(nullptr, IDC_ARROW));
    tree.host.moveTo(Tree::screen(tree.a, 2, 2));
    EXPECT_EQ(tree.host.cursorOf(tree.top.m_hWnd), hand);
    tree.host.moveTo(Tree::screen(tree.b, 2, 2));
    EXPECT_EQ(tree.host.cursorOf(tree.top.m_hWnd), picture);
}

TEST(Input, DisablingTheParentDisablesWithoutChangingTheChildsOwnFlag) {
    Tree tree;
    tree.a.EnableWindow(FALSE);
    EXPECT_TRUE(tree.b.IsWindowEnabled());
    EXPECT_FALSE(tree.a.IsWindowEnabled());
}

TEST(Input, FocusMovesWithKillFocusFirst) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> act;
        Log expected;
    };
    const Case cases[] = {
        {"firstFocus", [](Tree& t) { t.a.SetFocus(); }, {"a:setfocus<top"}},
        {"moveBetweenWindows",
         [](Tree& t) {
             t.a.SetFocus();
             t.b.SetFocus();
         },
         {"a:setfocus<top", "a:killfocus>b", "b:setfocus<a"}},
        {"keysGoToTheFocus",
         [](Tree& t) {
             t.b.SetFocus();
             t.host.key('X', "x");
         },
         {"b:setfocus<top", "b:key88", "b:char120"}},
        {"destroyingTheFocusMovesItToTheParent",
         [](Tree& t) {
             t.b.SetFocus();
             t.b.DestroyWindow();
         },
         {"b:setfocus<top", "b:killfocus>a", "a:setfocus<b"}},
        {"disablingTheFocusDropsIt",
         [](Tree& t) {
             t.b.SetFocus();
             t.b.EnableWindow(FALSE);
         },
         {"b:setfocus<top", "b:killfocus>none"}},
        {"disabledWindowRefusesFocus",
         [](Tree& t) {
             t.b.EnableWindow(FALSE);
             t.b.SetFocus();
         },
         {}},
        {"specialKeysMakeCharacters",
         [](Tree& t) {
             t.a.SetFocus();
             t.host.key(VK_RETURN);
             t.host.key(VK_LEFT);
         },
         {"a:setfocus<top", "a:key13", "a:char13", "a:key37"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        tree.top.SetFocus();
        tree.log.clear();
        c.act(tree);
        Log focusAndKeys;
        for (const auto& entry : tree.log) {
            if (entry.rfind("top:", 0) != 0)
                focusAndKeys.push_back(entry);
        }
        EXPECT_EQ(focusAndKeys, c.expected);
    }
}

TEST(Input, DeactivationKillsFocusAndActivationRestoresIt) {
    Tree tree;
    tree.b.SetFocus();
    Log other;
    Probe second("second", other);
    second.createTop(CRect(600, 100, 700, 200));
    EXPECT_EQ(tree.log.back(), "b:killfocus>none");
    EXPECT_EQ(CWnd::GetFocus(), &second);
    tree.log.clear();
    tree.host.click(Tree::screen(tree.a, 1, 1));
    EXPECT_EQ(tree.only("b:"), Log{"b:setfocus<none"});
}

} // namespace
