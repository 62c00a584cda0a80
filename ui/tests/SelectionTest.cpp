#include "ui/UiCommands.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlList.h"
#include "ui/UiControlTabs.h"

#include "ui/tests/Stage.h"

#include <gtest/gtest.h>

using uitest::close;
using uitest::Stage;

namespace {

// A list 100 pixels high inside its margins: 16-pixel rows, 6.25 of them visible.
struct ListStage : Stage {
    CUiControlList list;
    explicit ListStage(int rows) {
        list.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 114), &window, 7);
        for (int i = 0; i < rows; ++i)
            list.addItem("Row " + std::to_string(i));
    }
    // Screen point over a row (rows at the top of the list).
    static CPoint row(int i) { return at(50, 10 + 2 + i * 16 + 6); }
};

} // namespace

TEST(List, KeysMoveTheSelection) {
    struct Case {
        int rows;
        int start;
        std::vector<UINT> keys;
        int selection;
    };
    const Case cases[] = {
        {0, -1, {VK_HOME}, -1},
        {0, -1, {VK_END}, -1},
        {0, -1, {VK_UP}, -1},
        {0, -1, {VK_DOWN}, -1},
        {0, -1, {VK_PRIOR, VK_NEXT}, -1},
        {5, -1, {VK_UP}, 0},
        {5, -1, {VK_DOWN}, 0},
        {5, 4, {VK_DOWN}, 4},
        {5, 2, {VK_UP, VK_UP, VK_UP}, 0},
        {20, 0, {VK_NEXT}, 6},
        {20, 10, {VK_PRIOR}, 3},
        {20, 3, {VK_PRIOR}, 0},
        {20, 18, {VK_NEXT}, 19},
        {20, 5, {VK_END}, 19},
        {20, 5, {VK_HOME}, 0},
    };
    for (const Case& c : cases) {
        ListStage stage(c.rows);
        stage.list.setSelection(c.start);
        stage.list.SetFocus();
        for (UINT key : c.keys)
            stage.host.key(key);
        EXPECT_EQ(stage.list.getSelection(), c.selection) << c.rows << " " << c.start;
        EXPECT_EQ(stage.window.count(UWM_LIST_SELCHANGE), 0); // only Enter notifies
    }
}

TEST(List, MovesScrollTheSelectionIntoView) {
    ListStage stage(20);
    stage.list.SetFocus();
    stage.host.key(VK_END);
    EXPECT_NEAR(stage.list.getPosition(), 1 - stage.list.scrollModel().getThumbFraction(), 1e-9);
    stage.host.key(VK_HOME);
    EXPECT_EQ(stage.list.getPosition(), 0.0);
    for (int i = 0; i < 7; ++i)
        stage.host.key(VK_DOWN);
    // Row 7 is the last visible one: first visible = 7 - (6.25 - 1).
    EXPECT_NEAR(stage.list.getPosition(), (7 - 5.25) / 20, 1e-9);
    stage.host.key(VK_RETURN);
    ASSERT_EQ(stage.window.count(UWM_LIST_SELCHANGE), 1);
    EXPECT_EQ(stage.window.notes.back().wParam, 7u);
    EXPECT_EQ(stage.window.notes.back().lParam, reinterpret_cast<LPARAM>(&stage.list));
}

TEST(List, ClickSelectsAndNotifiesDoubleClickToo) {
    ListStage stage(5);
    stage.host.click(ListStage::row(2));
    EXPECT_EQ(stage.list.getSelection(), 2);
    ASSERT_EQ(stage.window.count(UWM_LIST_SELCHANGE), 1);
    EXPECT_EQ(stage.window.notes.back().wParam, 2u);
    stage.host.doubleClick(ListStage::row(3));
    EXPECT_EQ(stage.list.getSelection(), 3);
    EXPECT_EQ(stage.window.count(UWM_LIST_DBLCLK), 1);
    // Below the last row there is no row to pick.
    stage.host.click(Stage::at(50, 100));
    EXPECT_EQ(stage.list.getHoverRow(), -1);
    EXPECT_EQ(stage.list.getSelection(), 3);
}

TEST(List, WheelScrollsOneRowPerNotchOnlyWithASelection) {
    ListStage stage(20);
    stage.host.moveTo(ListStage::row(1));
    stage.host.wheel(-120);
    EXPECT_EQ(stage.list.getPosition(), 0.0);
    stage.list.setSelection(0);
    stage.host.wheel(-120);
    EXPECT_NEAR(stage.list.getPosition(), 1.0 / 20, 1e-9);
    stage.host.wheel(-240);
    EXPECT_NEAR(stage.list.getPosition(), 3.0 / 20, 1e-9);
    stage.host.wheel(600);
    EXPECT_EQ(stage.list.getPosition(), 0.0);

    ListStage few(3);
    few.list.setSelection(0);
    few.host.moveTo(ListStage::row(1));
    few.host.wheel(-120);
    EXPECT_EQ(few.list.getPosition(), 0.0);
}

TEST(List, AddingAndRemovingRows) {
    ListStage stage(20);
    stage.list.setSelection(15);
    stage.list.SetFocus();
    stage.host.key(VK_END);
    EXPECT_GT(stage.list.getPosition(), 0.0);
    EXPECT_EQ(stage.list.addItem("Last"), 20);
    EXPECT_EQ(stage.list.getPosition(), 0.0);
    EXPECT_EQ(stage.list.getSelection(), 19);

    stage.list.removeItem(19);
    EXPECT_EQ(stage.list.getSelection(), -1);
    stage.list.setSelection(5);
    stage.list.removeItem(2);
    EXPECT_EQ(stage.list.getSelection(), 5);
    std::string text;
    stage.list.getItemText(5, text);
    EXPECT_EQ(text, "Row 6");
    stage.list.setSelection(18);
    stage.list.removeItem(0);
    EXPECT_EQ(stage.list.getSelection(), -1); // the index no longer names a row
    stage.list.removeItem(99);
    EXPECT_EQ(stage.list.getCount(), 18);
    stage.list.setItemData(3, 42);
    EXPECT_EQ(stage.list.getItemData(3), 42);
    EXPECT_EQ(stage.list.getItemData(99), 0);
    stage.list.getItemText(-1, text);
    EXPECT_EQ(text, "");
    stage.list.setSelection(40);
    EXPECT_EQ(stage.list.getSelection(), -1);
    stage.list.removeAll();
    EXPECT_EQ(stage.list.getCount(), 0);
}

TEST(List, PaintsTheSelectedRowAndNoThumbWhenAllFit) {
    ListStage stage(3);
    stage.list.setSelection(1);
    CColor selected = kUiFlatFace;
    lightenColor(selected);
    EXPECT_TRUE(close(stage.pixel(200 - 30, 10 + 2 + 16 + 8), selected, 1));
    EXPECT_TRUE(close(stage.pixel(200 - 30, 10 + 2 + 2 * 16 + 8), kUiDarkFace, 1));
    // The scroll bar shows only its track.
    EXPECT_TRUE(close(stage.pixel(10 + 200 - 2 - 10, 50), CColor(45), 1));
}

TEST(Tabs, TabsAreLaidOutWithPaddingAndClickedOnes) {
    Stage stage;
    CUiControlTabs tabs;
    tabs.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 30), &stage.window, 8);
    CFont font;
    createUiFont(font, kUiControlFontSize, false);
    const char* texts[] = {"Sound", "Effects", "Bilateral"};
    int expectedLeft = 7;
    for (const char* text : texts) {
        tabs.addTab(text);
        const CRect& r = tabs.tabs().back().rect;
        EXPECT_EQ(r.left, expectedLeft);
        EXPECT_EQ(r.Width(), measureText(text, font).cx + 14);
        EXPECT_EQ(r.Height(), 30);
        expectedLeft = r.right + 7;
    }
    const CRect second = tabs.tabs()[1].rect;
    stage.host.click(Stage::at(second.left + 3, 15));
    EXPECT_EQ(tabs.getCurrentTab(), 1);
    ASSERT_EQ(stage.window.count(UWM_TAB_SELECTED), 1);
    EXPECT_EQ(stage.window.notes.back().wParam, 1u);
    // Between tabs there is nothing to click.
    stage.host.click(Stage::at(second.right + 3, 15));
    EXPECT_EQ(stage.window.count(UWM_TAB_SELECTED), 1);
    stage.host.doubleClick(Stage::at(tabs.tabs()[2].rect.left + 3, 15));
    EXPECT_EQ(stage.window.count(UWM_TAB_SELECTED), 3);
    tabs.setCurrentTab(0);
    EXPECT_EQ(stage.window.count(UWM_TAB_SELECTED), 3);

    // The baseline is accent except under the current tab, which opens downwards.
    const CRect first = tabs.tabs()[0].rect;
    EXPECT_TRUE(close(stage.pixel(first.right + 3, 29), kUiAccentColor, 0));
    EXPECT_TRUE(close(stage.pixel(first.left + 5, 29), CColor(70), 0));
    stage.host.moveTo(Stage::at(500, 200));
    stage.host.advance(5);
    EXPECT_EQ(tabs.getHoverTab(), -1);
}

TEST(Commands, RowsHoverAndClicks) {
    Stage stage;
    CUiCommands commands;
    commands.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 110), &stage.window, 9);
    // A click before any move names no row; a move before the layout neither.
    stage.host.press();
    stage.host.release();
    stage.host.click(Stage::at(50, 20));
    for (const auto& note : stage.window.notes)
        EXPECT_EQ(static_cast<int>(note.wParam), -1);
    stage.window.notes.clear();

    commands.updateLayout(); // no rows
    EXPECT_EQ(commands.getRowHeight(), 0);
    const std::string folder = getUiFolder() + "/icons/commands/";
    for (int i = 0; i < 11; ++i)
        commands.addCommand("Command " + std::to_string(i), folder, "gen_open.svg");
    EXPECT_EQ(commands.getRowCount(), 10);

    CUiCommands three;
    three.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 150, 310, 250), &stage.window, 10);
    for (const char* file : {"record_end_edit.svg", "gen_del.svg", "gen_exit.svg"})
        three.addCommand(file, folder, file);
    three.updateLayout();
    EXPECT_EQ(three.getRowHeight(), 33);
    stage.host.click(Stage::at(50, 150 + 40));
    ASSERT_EQ(stage.window.count(UWM_COMMAND_ROW), 1);
    EXPECT_EQ(stage.window.notes.back().wParam, 1u);
    EXPECT_TRUE(close(stage.pixel(300, 150 + 40), CColor(110), 0));
    stage.host.click(Stage::at(50, 150 + 99));
    EXPECT_EQ(stage.window.notes.back().wParam, 3u);
    stage.host.doubleClick(Stage::at(50, 150 + 10));
    EXPECT_EQ(stage.window.count(UWM_COMMAND_ROW), 3); // its second press adds nothing
}

TEST(Droplist, PaintsTheCurrentItemAndHover) {
    Stage stage;
    CUiControlDroplist drop;
    ASSERT_TRUE(
        drop.create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                    CRect(10, 10, 210, 34), &stage.window, 11));
    drop.AddString("Linear");
    drop.AddString("Smooth");
    EXPECT_EQ(drop.setCurSel(1), 1);
    EXPECT_EQ(drop.GetItemHeight(-1), 24);
    const CColor border = stage.pixel(10, 20);
    EXPECT_TRUE(close(border, kUiFrameGrey, 1));
    stage.hoverAt(100, 20);
    EXPECT_TRUE(drop.isHovered());
    CColor lit = kUiFrameGrey;
    lightenColor(lit);
    EXPECT_TRUE(close(stage.pixel(10, 20), lit, 1));
    drop.EnableWindow(FALSE);
    CColor dark = kUiFrameGrey;
    darkenColor(dark);
    EXPECT_TRUE(close(stage.pixel(10, 20), dark, 1));
}
