/*
 * Drives the slider, drop list, popup menu and edit through simulated mouse and keyboard input and
 * checks their state and what they report to their parent. Each scene struct builds a host, a
 * parent window and the control under test; the parent turns WM_HSCROLL and WM_COMMAND into short
 * strings that the tests compare in order. The tables build a new scene for every case, so
 * selection, log and clipboard never carry over. Menu tests queue their input first, because
 * tracking a menu blocks until it closes.
 */
#include "platform/testhost/TestHost.h"
#include "platform/window/ComboBox.h"
#include "platform/window/Edit.h"
#include "platform/window/Menu.h"
#include "platform/window/SliderCtrl.h"

#include <gtest/gtest.h>

#include <functional>

using platform::testhost::TestHost;

namespace {

// A top-level window that writes the notifications of its controls into a log.
class Parent : public CWnd {
public:
    // CWnd's handlers are not virtual, so declaring OnHScroll and OnCommand here is not enough;
    // without these entries the messages would go to CWnd's own handlers.
    Parent() {
        mapHandler<WM_HSCROLL>(&Parent::OnHScroll);
        mapHandler<WM_COMMAND>(&Parent::OnCommand);
    }
    std::vector<std::string> log;
    BOOL create() {
        return Create(nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr,
                      0);
    }

protected:
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
        // An entry reads "h", the scroll code, ":" and the position, so "h5:75" is TB_THUMBTRACK
        // at 75. A null bar adds "?", which means that every expected entry without it also checks
        // that the slider passed itself along.
        log.push_back("h" + std::to_string(code) + ":" + std::to_string(pos) + (bar ? "" : "?"));
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) {
        log.push_back("cmd" + std::to_string(LOWORD(wParam)) + ":" +
                      std::to_string(HIWORD(wParam)));
        // The base handler is not called, so a command ends here and the log is its sole effect.
        return TRUE;
    }
};

// Mouse input of the host is in screen coordinates, while the tests think in a control's client
// coordinates. The point is taken by value, so converting it in place leaves the caller's copy
// alone.
CPoint screenOf(const CWnd& wnd, CPoint client) {
    wnd.ClientToScreen(&client);
    return client;
}

// The host is the first member, so it exists before the windows are created and is destroyed after
// them. The same order is kept in the other scenes.
struct SliderScene {
    TestHost host;
    Parent parent;
    CSliderCtrl slider;
    SliderScene() {
        parent.create();
        slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &parent, 7);
        slider.SetRange(0, 100);
        slider.SetLineSize(5);
        slider.SetPageSize(20);
        slider.SetPos(50);
        slider.SetFocus();
        // Drops whatever the setup reported, so that a test sees just the notifications of its own
        // input.
        parent.log.clear();
    }
};

TEST(Slider, KeysStepByLineAndPageWithinTheRange) {
    struct Case {
        UINT key;
        int start;
        int pos;
        UINT code;
    };
    // With a line of 5 and a page of 20, the last two cases would leave the range: 98 + 5 = 103
    // stops at 100, and 10 - 20 = -10 stops at 0. The scroll code is still sent when the step is
    // cut short.
    const Case cases[] = {
        {VK_RIGHT, 50, 55, TB_LINEDOWN},  {VK_DOWN, 50, 55, TB_LINEDOWN},
        {VK_LEFT, 50, 45, TB_LINEUP},     {VK_UP, 50, 45, TB_LINEUP},
        {VK_NEXT, 50, 70, TB_PAGEDOWN},   {VK_PRIOR, 50, 30, TB_PAGEUP},
        {VK_HOME, 50, 0, TB_TOP},         {VK_END, 50, 100, TB_BOTTOM},
        {VK_RIGHT, 98, 100, TB_LINEDOWN}, {VK_PRIOR, 10, 0, TB_PAGEUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.start);
        SliderScene scene;
        scene.slider.SetPos(c.start);
        scene.host.key(c.key);
        EXPECT_EQ(scene.slider.GetPos(), c.pos);
        // Each key gives two notifications, the step and then TB_ENDTRACK, both with position 0; a
        // parent that wants the new position has to ask the slider. SetPos from code adds no
        // entry.
        EXPECT_EQ(scene.parent.log,
                  (std::vector<std::string>{"h" + std::to_string(c.code) + ":0",
                                            "h" + std::to_string(TB_ENDTRACK) + ":0"}));
    }
}

TEST(Slider, ThumbDragTracksAndEndsWithThePosition) {
    SliderScene scene;
    CRect thumb, channel;
    scene.slider.GetThumbRect(&thumb);
    scene.slider.GetChannelRect(&channel);
    // Position 50 of 0 to 100 is the middle of the channel; one pixel is allowed for rounding.
    EXPECT_NEAR(thumb.CenterPoint().x, channel.left + channel.Width() / 2, 1);
    const CPoint grab = thumb.CenterPoint();
    scene.host.moveTo(screenOf(scene.slider, grab));
    scene.host.press();
    // A quarter of the channel to the right, then past its end.
    scene.host.moveTo(screenOf(scene.slider, CPoint(grab.x + channel.Width() / 4, grab.y)));
    // A quarter of the channel is 25 of the 100 units, so the thumb goes from 50 to 75. Grabbing
    // it at its centre keeps the distance moved equal to the distance from the middle.
    EXPECT_EQ(scene.slider.GetPos(), 75);
    // This point is outside the slider both to the right and below, so the drag goes on only
    // because the slider holds the capture. The position stops at the end of the range.
    scene.host.moveTo(screenOf(scene.slider, CPoint(grab.x + 400, grab.y + 50)));
    EXPECT_EQ(scene.slider.GetPos(), 100);
    scene.host.release();
    // Codes 5, 4 and 8 are TB_THUMBTRACK, TB_THUMBPOSITION and TB_ENDTRACK. Unlike the key steps,
    // the two thumb codes carry the position.
    EXPECT_EQ(scene.parent.log, (std::vector<std::string>{"h5:75", "h5:100", "h4:100", "h8:0"}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(Slider, ClickBesideTheThumbPagesTowardsIt) {
    SliderScene scene;
    CRect thumb;
    scene.slider.GetThumbRect(&thumb);
    // The click moves by one page and not to the point clicked: 50 + 20 = 70, then the click near
    // the left edge takes it back to 50. Codes 3 and 2 are TB_PAGEDOWN and TB_PAGEUP.
    scene.host.click(screenOf(scene.slider, CPoint(thumb.right + 30, thumb.CenterPoint().y)));
    EXPECT_EQ(scene.slider.GetPos(), 70);
    scene.host.click(screenOf(scene.slider, CPoint(5, thumb.CenterPoint().y)));
    EXPECT_EQ(scene.slider.GetPos(), 50);
    EXPECT_EQ(scene.parent.log, (std::vector<std::string>{"h3:0", "h8:0", "h2:0", "h8:0"}));
}

TEST(Slider, TrackbarMessagesReachTheSameState) {
    SliderScene scene;
    // The low word is the minimum and the high word the maximum, so the range becomes 10 to 20.
    scene.slider.SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(10, 20));
    scene.slider.SendMessage(TBM_SETPOS, TRUE, 15);
    EXPECT_EQ(scene.slider.SendMessage(TBM_GETPOS), 15);
    EXPECT_EQ(scene.slider.GetRangeMin(), 10);
    scene.slider.SendMessage(TBM_SETTHUMBLENGTH, 24);
    CRect thumb;
    scene.slider.SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // On a horizontal slider the thumb's length runs across the channel, so it shows up as the
    // height; the width follows as half of it.
    EXPECT_EQ(thumb.Height(), 24);
    EXPECT_EQ(thumb.Width(), 12);
}

// A drop list whose items the program draws, as the theme's drop list does.
class DrawnDropList : public CComboBox {
public:
    std::vector<std::string> drawn;

protected:
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        std::string text;
        GetLBText(static_cast<int>(item->itemID), text);
        // Records the item's text with "*" for a selected item and "#" for the one drawn in the
        // closed box, so "Delta#" is the box and "Theta*" a highlighted row.
        drawn.push_back(text + ((item->itemState & ODS_SELECTED) ? "*" : "") +
                        ((item->itemState & ODS_COMBOBOXEDIT) ? "#" : ""));
    }
};

struct DropScene {
    TestHost host;
    Parent parent;
    DrawnDropList list;
    DropScene() {
        parent.create();
        list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                    CRect(10, 10, 160, 40), &parent, 9);
        list.SetItemHeight(0, 24);
        // The style has no CBS_SORT, so the items keep this order and the indexes in the tests
        // count from Delta at 0 to Beta at 3.
        for (const char* name : {"Delta", "Theta", "Alpha", "Beta"})
            list.AddString(name);
        list.SetCurSel(0);
        parent.log.clear();
    }
    // Gives the middle of a row of the open list in screen coordinates. The list starts at the
    // box's bottom edge with a border of 1 pixel, and rows are 24 high as set above. The box's
    // bottom is at 140 on the screen, so row 2 is hit at y = 140 + 1 + 48 + 12 = 201.
    CPoint itemPoint(int index) const {
        CRect box;
        list.GetWindowRect(&box);
        return CPoint(box.left + 20, box.bottom + 1 + index * 24 + 12);
    }
};

TEST(DropList, SelectionByClickAndKeys) {
    const std::string change = "cmd9:" + std::to_string(CBN_SELCHANGE);
    const std::string drop = "cmd9:" + std::to_string(CBN_DROPDOWN);
    const std::string ok = "cmd9:" + std::to_string(CBN_SELENDOK);
    const std::string cancel = "cmd9:" + std::to_string(CBN_SELENDCANCEL);
    const std::string close = "cmd9:" + std::to_string(CBN_CLOSEUP);
    struct Case {
        const char* name;
        std::function<void(DropScene&)> act;
        int selection;
        std::vector<std::string> notifications;
    };
    const Case cases[] = {
        {"clickOpensAndClickChooses",
         [](DropScene& s) {
             s.host.click(screenOf(s.list, CPoint(20, 10)));
             // A failed ASSERT leaves only this lambda; the checks that follow the call in the
             // loop still run.
             ASSERT_TRUE(s.list.GetDroppedState());
             s.host.click(s.itemPoint(2));
         },
         2,
         {drop, ok, close, change}},
        {"choosingTheSameItemChangesNothing",
         [](DropScene& s) {
             s.host.click(screenOf(s.list, CPoint(20, 10)));
             // Choosing the current item still reports SELENDOK and CLOSEUP, but no SELCHANGE,
             // since the selection stays at 0.
             s.host.click(s.itemPoint(0));
         },
         0,
         {drop, ok, close}},
        {"clickOutsideCancels",
         [](DropScene& s) {
             s.host.click(screenOf(s.list, CPoint(20, 10)));
             // This point is inside the parent but outside both the box and its open list, so the
             // press cancels the list.
             s.host.click(CPoint(450, 350));
         },
         0,
         {drop, cancel, close}},
        {"arrowsOnTheClosedBoxChangeAtOnce",
         [](DropScene& s) {
             // With the list closed every arrow key selects at once: 0 to 1, 1 to 2 and back to 1,
             // with one SELCHANGE for each step.
             s.host.key(VK_DOWN);
             s.host.key(VK_DOWN);
             s.host.key(VK_UP);
         },
         1,
         {change, change, change}},
        {"keysInTheOpenListChooseOnEnter",
         [](DropScene& s) {
             // In the open list the arrows move just the highlight. Three steps down reach index
             // 3, yet a single SELCHANGE arrives, after Enter has closed the list.
             s.host.key(VK_F4);
             s.host.key(VK_DOWN);
             s.host.key(VK_DOWN);
             s.host.key(VK_DOWN);
             s.host.key(VK_RETURN);
         },
         3,
         {drop, ok, close, change}},
        {"escapeClosesWithoutChoosing",
         [](DropScene& s) {
             s.host.key(VK_F4);
             s.host.key(VK_DOWN);
             s.host.key(VK_ESCAPE);
         },
         0,
         {drop, cancel, close}},
        {"endOnTheClosedBox", [](DropScene& s) { s.host.key(VK_END); }, 3, {change}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropScene scene;
        scene.list.SetFocus();
        // Cleared again because taking the focus may itself notify the parent.
        scene.parent.log.clear();
        c.act(scene);
        EXPECT_EQ(scene.list.GetCurSel(), c.selection);
        EXPECT_EQ(scene.parent.log, c.notifications);
        EXPECT_FALSE(scene.list.GetDroppedState());
    }
}

TEST(DropList, OwnerDrawsTheBoxAndTheOpenListWithTheHotItem) {
    DropScene scene;
    scene.host.render(scene.parent.m_hWnd);
    // The list has no focus in this test, so the closed box is drawn without the selected mark.
    EXPECT_EQ(scene.list.drawn, (std::vector<std::string>{"Delta#"}));
    scene.list.drawn.clear();
    scene.host.click(screenOf(scene.list, CPoint(20, 10)));
    scene.host.moveTo(scene.itemPoint(1));
    // The open list is a top-level window of its own, which is why it is looked up by a screen
    // point and rendered apart from the parent. Its highlight follows the mouse: Theta is marked,
    // while Delta, still the current selection, is not.
    const HWND popup = scene.host.topAt(scene.itemPoint(1));
    ASSERT_NE(popup, scene.parent.m_hWnd);
    scene.host.render(popup);
    EXPECT_EQ(scene.list.drawn, (std::vector<std::string>{"Delta", "Theta*", "Alpha", "Beta"}));
}

// A menu whose items the program measures and draws.
class DrawnMenu : public CMenu {
public:
    std::vector<std::string> drawn;
    int measured = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override {
        // Counts the calls, so a test can tell whether an item was measured more than once.
        ++measured;
        item->itemWidth = 100;
        item->itemHeight = 30;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        drawn.push_back(std::to_string(item->itemID) +
                        ((item->itemState & ODS_SELECTED) ? "*" : "") +
                        ((item->itemState & ODS_CHECKED) ? "v" : ""));
    }
};

struct MenuScene {
    TestHost host;
    Parent owner;
    CMenu menu;
    CMenu more;
    MenuScene() {
        owner.create();
        menu.CreatePopupMenu();
        more.CreatePopupMenu();
        more.AppendMenu(MF_STRING, 20, "Deep");
        more.AppendMenu(MF_STRING, 21, "Deeper");
        menu.AppendMenu(MF_STRING, 10, "One\tCtrl+1");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, 12, "Off");
        menu.AppendMenu(MF_STRING, 11, "Two");
        // The submenu is attached by its handle, passed where the other items have their command
        // id. It has index 4, counting the separator.
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(more.GetSafeHmenu()), "More");
    }
    // Rows are 22 pixels from 2 pixels below the menu's top; the separator is 8 high.
    static CPoint row(int index, int x = 310) {
        // For a menu opened at y = 300: 302 for the first row, 302 + 22 = 324 for the separator,
        // 324 + 8 = 332 for the greyed item, then 354 and 376. Adding 10 lands near the middle of
        // a 22-pixel row.
        const int tops[] = {302, 324, 332, 354, 376};
        return CPoint(x, tops[index] + 10);
    }
    UINT track(std::function<void(MenuScene&)> act) {
        // Must be queued before TrackPopupMenu, which runs its own message loop and returns only
        // when the menu has closed; the input is played from inside that loop. With TPM_RETURNCMD
        // the result is the chosen id, or 0 if the menu was dismissed.
        host.whenIdle([this, act] { act(*this); });
        return static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner));
    }
};

TEST(PopupMenu, SelectionByClickAndKeys) {
    struct Case {
        const char* name;
        std::function<void(MenuScene&)> act;
        UINT chosen;
    };
    const Case cases[] = {
        {"clickOnAnItem", [](MenuScene& s) { s.host.click(MenuScene::row(3)); }, 11},
        {"clickOnAGreyedItemDoesNothingUntilEscape",
         [](MenuScene& s) {
             // The greyed item neither returns its id nor closes the menu, so Escape is needed to
             // end the tracking loop.
             s.host.click(MenuScene::row(2));
             s.host.key(VK_ESCAPE);
         },
         0},
        {"clickOutsideDismisses", [](MenuScene& s) { s.host.click(CPoint(50, 50)); }, 0},
        {"downSkipsTheSeparator",
         [](MenuScene& s) {
             // The first Down selects "One", the second passes over the separator to the greyed
             // "Off", and the third reaches "Two". A greyed item can thus be highlighted by the
             // keys.
             s.host.key(VK_DOWN);
             s.host.key(VK_DOWN);
             s.host.key(VK_DOWN);
             s.host.key(VK_RETURN);
         },
         11},
        {"upWrapsToTheSubMenuAndRightOpensIt",
         [](MenuScene& s) {
             // With nothing selected, Up starts at the last item, "More". Right opens its submenu
             // with "Deep" already selected, so one Down leads to "Deeper", id 21.
             s.host.key(VK_UP);
             s.host.key(VK_RIGHT);
             s.host.key(VK_DOWN);
             s.host.key(VK_RETURN);
         },
         21},
        {"leftClosesTheSubMenu",
         [](MenuScene& s) {
             s.host.key(VK_UP);
             s.host.key(VK_RIGHT);
             s.host.key(VK_LEFT);
             // After Left the selection is back on "More" in the first menu, so Up goes to "Two",
             // id 11.
             s.host.key(VK_UP);
             s.host.key(VK_RETURN);
         },
         11},
        {"hoverOpensTheSubMenuAndAClickChooses",
         [](MenuScene& s) {
             s.host.moveTo(MenuScene::row(4));
             CRect rect;
             const HWND sub = s.host.topAt(CPoint(MenuScene::row(4).x + 150, 380));
             ASSERT_NE(sub, nullptr);
             CWnd::FromHandle(sub)->GetWindowRect(&rect);
             // The submenu's place is read from its window instead of being assumed. 12 pixels
             // below its top is 10 pixels into the first row, "Deep".
             s.host.click(CPoint(rect.left + 10, rect.top + 12));
         },
         20},
        {"escapeDismisses", [](MenuScene& s) { s.host.key(VK_ESCAPE); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScene scene;
        EXPECT_EQ(scene.track(c.act), c.chosen);
        EXPECT_EQ(scene.host.stuckLoops, 0);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // The menu covered this point of the owner; finding the owner there again shows that the
        // menu's window is gone.
        EXPECT_EQ(scene.host.topAt(MenuScene::row(0)), scene.owner.m_hWnd) << "menu closed";
    }
}

TEST(PopupMenu, WithoutReturnCommandPostsTheCommandToTheOwner) {
    MenuScene scene;
    scene.host.whenIdle([&] { scene.host.click(MenuScene::row(0)); });
    EXPECT_TRUE(scene.menu.TrackPopupMenu(TPM_LEFTALIGN, 300, 300, &scene.owner));
    // The command is posted, not sent, so the owner has seen nothing when TrackPopupMenu returns.
    // It arrives once the host pumps messages, with code 0 as for any menu command.
    EXPECT_TRUE(scene.owner.log.empty());
    scene.host.pump();
    EXPECT_EQ(scene.owner.log, (std::vector<std::string>{"cmd10:0"}));
}

TEST(PopupMenu, OwnerDrawnItemsAreMeasuredAndDrawnWithTheirState) {
    TestHost host;
    Parent owner;
    owner.create();
    DrawnMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_OWNERDRAW, 1, nullptr);
    menu.AppendMenu(MF_OWNERDRAW | MF_CHECKED, 2, nullptr);
    CBrush background(RGB(100, 100, 100));
    MENUINFO info;
    info.fMask = MIM_BACKGROUND | MIM_APPLYTOSUBMENUS;
    info.hbrBack = background;
    menu.SetMenuInfo(&info);
    host.whenIdle([&] {
        // MeasureItem makes the rows 30 high, so they span 302 to 332 and 332 to 362; y = 340
        // highlights the second one, which is expected as "2*v", selected and checked.
        host.moveTo(CPoint(310, 340));
        const HWND window = host.topAt(CPoint(310, 340));
        // The corner pixel belongs to no item, so it shows the menu's background brush.
        EXPECT_EQ(host.pixel(window, 0, 0), RGB(100, 100, 100));
        host.key(VK_ESCAPE);
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner);
    EXPECT_EQ(menu.measured, 2);
    EXPECT_EQ(menu.drawn, (std::vector<std::string>{"1", "2*v"}));
}

struct EditScene {
    TestHost host;
    Parent parent;
    CEdit edit;
    explicit EditScene(DWORD style) {
        parent.create();
        edit.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 210, 110), &parent, 4);
        edit.SetFocus();
    }
    std::string text() const { return edit.GetWindowTextString(); }
};

TEST(Edit, TypingCaretSelectionAndClipboard) {
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(EditScene&)> act;
        std::string text;
        std::string clipboard;
    };
    // The modifier state stays set in the host until it is changed, so it is reset here; otherwise
    // later keys would count as Ctrl combinations.
    auto ctrl = [](EditScene& s, UINT key) {
        s.host.modifiers = platform::window::kControl;
        s.host.key(key);
        s.host.modifiers = 0;
    };
    const Case cases[] = {
        {"typeAndBackspace", 0,
         [](EditScene& s) {
             s.host.type("calm");
             s.host.key(VK_BACK);
         },
         "cal", ""},
        {"caretMovesAndInserts", 0,
         [](EditScene& s) {
             s.host.type("ace");
             // Home and Right put the caret behind "a", so "b" gives "abce". End and Left then put
             // it before "e", which Delete removes.
             s.host.key(VK_HOME);
             s.host.key(VK_RIGHT);
             s.host.type("b");
             s.host.key(VK_END);
             s.host.key(VK_LEFT);
             s.host.key(VK_DELETE);
         },
         "abc", ""},
        {"shiftSelectsAndTypingReplaces", 0,
         [](EditScene& s) {
             s.host.type("hello");
             s.host.modifiers = platform::window::kShift;
             // Two steps left with Shift select "lo"; typing "p" replaces both characters and "!"
             // is added behind it.
             s.host.key(VK_LEFT);
             s.host.key(VK_LEFT);
             s.host.modifiers = 0;
             s.host.type("p!");
         },
         "help!", ""},
        {"copyAndPaste", 0,
         [ctrl](EditScene& s) {
             s.host.type("wave");
             ctrl(s, 'A');
             ctrl(s, 'C');
             // End drops the selection and puts the caret behind the text. Without it the paste
             // would replace the selected "wave" and the text would not double.
             s.host.key(VK_END);
             ctrl(s, 'V');
         },
         "wavewave", "wave"},
        {"cutTakesTheSelection", 0,
         [ctrl](EditScene& s) {
             s.host.type("deep");
             s.host.modifiers = platform::window::kShift;
             s.host.key(VK_HOME);
             s.host.modifiers = 0;
             ctrl(s, 'X');
         },
         "", "deep"},
        {"multiLineEnterAndUpDown", ES_MULTILINE | ES_WANTRETURN,
         [](EditScene& s) {
             s.host.type("ab");
             s.host.key(VK_RETURN);
             s.host.type("cd");
             // The caret is at column 2 of the second line, so Up puts it behind "ab". The line
             // break reads back as a single "\n".
             s.host.key(VK_UP);
             s.host.type("X");
         },
         "abX\ncd", ""},
        {"singleLineIgnoresEnter", 0,
         [](EditScene& s) {
             s.host.type("a");
             s.host.key(VK_RETURN);
             s.host.type("b");
         },
         "ab", ""},
        {"readOnlyRefusesTyping", ES_READONLY, [](EditScene& s) { s.host.type("x"); }, "", ""},
        {"multiByteCharactersAsOne", 0,
         [](EditScene& s) {
             s.host.type("grün");
             // The "ü" takes two bytes in UTF-8. Left steps over "n", and one Backspace has to
             // remove both bytes, or a broken character would remain.
             s.host.key(VK_LEFT);
             s.host.key(VK_BACK);
         },
         "grn", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditScene scene(c.style);
        c.act(scene);
        EXPECT_EQ(scene.text(), c.text);
        EXPECT_EQ(scene.host.fakes.clipboard->text, c.clipboard);
    }
}

TEST(Edit, ClickPlacesTheCaretAndDragSelects) {
    EditScene scene(0);
    scene.edit.SetWindowText("relaxation");
    CClientDC dc(&scene.edit);
    const int relaxWidth = dc.GetTextExtent("relax").cx;
    // The text starts 2 pixels inside the edit, so this is the gap behind the fifth character.
    // Measuring "relax" with the edit's own device context avoids relying on fixed glyph widths.
    scene.host.click(screenOf(scene.edit, CPoint(2 + relaxWidth, 10)));
    int start = -1, end = -1;
    scene.edit.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
    // The mouse is still at the clicked gap, so the selection is anchored at 5. The drag ends to
    // the right of the 200-pixel edit and selects up to the end of the text, at 10.
    scene.host.press();
    scene.host.moveTo(screenOf(scene.edit, CPoint(300, 10)));
    scene.host.release();
    scene.edit.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 10);
    std::vector<std::string> changes;
    // Other notifications of the edit may be in the log too, so only EN_CHANGE entries are
    // counted. The caret and selection moves must add none.
    for (const auto& entry : scene.parent.log)
        if (entry == "cmd4:" + std::to_string(EN_CHANGE))
            changes.push_back(entry);
    EXPECT_EQ(changes.size(), 1u) << "only SetWindowText changed the text";
}

} // namespace

namespace {

TEST(Edit, MultiLineScrollsToKeepTheCaretInView) {
    EditScene scene(ES_MULTILINE | ES_WANTRETURN);
    for (int line = 0; line < 12; ++line) {
        scene.host.type("line " + std::to_string(line));
        scene.host.key(VK_RETURN);
    }
    // Each of the 12 lines ends with Enter, so an empty thirteenth line holds the caret.
    EXPECT_EQ(scene.edit.GetLineCount(), 13);
    const int firstVisible = scene.edit.GetFirstVisibleLine();
    EXPECT_GT(firstVisible, 5) << "the last line is in view";
    scene.host.modifiers = platform::window::kControl;
    scene.host.key(VK_HOME);
    scene.host.modifiers = 0;
    EXPECT_EQ(scene.edit.GetFirstVisibleLine(), 0);
    // Long lines wrap at the edit's width instead of scrolling sideways.
    scene.edit.SetWindowText(std::string(20, 'w') + " " + std::string(20, 'w'));
    EXPECT_GE(scene.edit.GetLineCount(), 2);
}

} // namespace
