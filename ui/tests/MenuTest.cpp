#include "ui/UiMenuPopup.h"

#include "ui/Theme.h"
#include "ui/tests/Pixels.h"
#include "ui/tests/Stage.h"

#include <gtest/gtest.h>

namespace {

struct Menu {
    uitest::Stage stage; // a host for the menu's window layer
    CUiMenuPopup menu;
    Menu() { menu.create(); }

    const CMenu::Item& item(int index) const { return menu.data()->items[index]; }
    MEASUREITEMSTRUCT measure(int index) {
        MEASUREITEMSTRUCT m;
        m.CtlType = ODT_MENU;
        m.itemID = item(index).id;
        m.itemData = item(index).data;
        menu.MeasureItem(&m);
        return m;
    }
    void draw(int index, uitest::Canvas& canvas, UINT state, int width) {
        DRAWITEMSTRUCT d;
        d.CtlType = ODT_MENU;
        d.itemID = item(index).id;
        d.itemState = state;
        d.pDC = canvas.dc();
        d.rcItem = CRect(0, 0, width, 35);
        d.itemData = item(index).data;
        menu.DrawItem(&d);
    }
};

// Any pixel in the icon square (9..33, 5..29) that is not the item's face.
bool iconInk(uitest::Canvas& canvas, int x, int y, const CColor& face) {
    return !uitest::near(canvas.at(x, y), face, 4);
}

} // namespace

TEST(MenuPopup, SplitsShortcutsIntoBrackets) {
    std::string label, shortcut;
    CUiMenuPopup::splitItemText("Add Track\tT", label, shortcut);
    EXPECT_EQ(label, "Add Track");
    EXPECT_EQ(shortcut, "[ T ]");
    CUiMenuPopup::splitItemText("Remove\tCtrl+X\textra", label, shortcut);
    EXPECT_EQ(label, "Remove");
    EXPECT_EQ(shortcut, "[ Ctrl+X\textra ]");
    CUiMenuPopup::splitItemText("Notes", label, shortcut);
    EXPECT_EQ(label, "Notes");
    EXPECT_EQ(shortcut, "");
}

TEST(MenuPopup, MeasuresItemsAndSeparators) {
    Menu m;
    m.menu.appendItem(1, "Zoom In\t+", "");
    m.menu.appendItem(2, "Zoom In", "");
    m.menu.appendSeparator();
    CFont font;
    createUiFont(font, kUiFontSize + 2, false);
    const MEASUREITEMSTRUCT withShortcut = m.measure(0);
    const MEASUREITEMSTRUCT plain = m.measure(1);
    EXPECT_EQ(withShortcut.itemHeight, 35u);
    EXPECT_EQ(plain.itemWidth, static_cast<UINT>(measureText("Zoom In", font).cx + 60));
    EXPECT_EQ(withShortcut.itemWidth,
              static_cast<UINT>(measureText("Zoom In", font).cx + measureText("[ + ]", font).cx +
                                60 + 2 * 14));
    const MEASUREITEMSTRUCT separator = m.measure(2);
    EXPECT_EQ(separator.itemHeight, 3u);
    EXPECT_EQ(separator.itemWidth, 60u);
    EXPECT_EQ(m.item(2).id, CUiMenuPopup::kSeparatorId);
}

TEST(MenuPopup, CheckMarkOnlyWithoutAnIcon) {
    Menu m;
    m.menu.appendItem(1, "Plain", "");
    m.menu.appendItem(2, "With icon", getUiFolder() + "/icons/gen_stop.svg");
    m.menu.appendSeparator();

    uitest::Canvas unchecked(300, 35);
    m.draw(0, unchecked, 0, 300);
    EXPECT_TRUE(uitest::near(unchecked.at(150, 2), kUiMenuItemFace, 0));
    bool ink = false;
    for (int x = 9; x < 33; ++x)
        ink |= iconInk(unchecked, x, 17, kUiMenuItemFace);
    EXPECT_FALSE(ink);

    uitest::Canvas checked(300, 35);
    m.draw(0, checked, ODS_CHECKED | ODS_SELECTED, 300);
    EXPECT_TRUE(uitest::near(checked.at(150, 2), kUiMenuItemHover, 0));
    ink = false;
    for (int x = 9; x < 33; ++x)
        ink |= iconInk(checked, x, 17, kUiMenuItemHover);
    EXPECT_TRUE(ink);
    // The check mark's box is hollow where the stop icon is solid.
    EXPECT_TRUE(uitest::near(checked.at(9 + 8, 5 + 8), kUiMenuItemHover, 4));

    uitest::Canvas withIcon(300, 35);
    m.draw(1, withIcon, ODS_CHECKED, 300);
    EXPECT_TRUE(uitest::near(withIcon.at(9 + 8, 5 + 8), CColor(230), 4));

    uitest::Canvas separator(300, 3);
    m.draw(2, separator, 0, 300);
    EXPECT_EQ(separator.inkCount(), 0);
}

TEST(MenuPopup, ShortcutIsDrawnAtTheRight) {
    Menu m;
    m.menu.appendItem(1, "A\tCtrl+D", "");
    m.menu.appendItem(2, "A", "");
    uitest::Canvas with(300, 35), without(300, 35);
    m.draw(0, with, 0, 300);
    m.draw(1, without, 0, 300);
    bool rightInk = false, rightInkWithout = false;
    for (int x = 200; x < 287; ++x)
        for (int y = 8; y < 28; ++y) {
            rightInk |= iconInk(with, x, y, kUiMenuItemFace);
            rightInkWithout |= iconInk(without, x, y, kUiMenuItemFace);
        }
    EXPECT_TRUE(rightInk);
    EXPECT_FALSE(rightInkWithout);
}

TEST(MenuPopup, TakesTheThemeBackgroundAndAChoiceByKeys) {
    Menu m;
    m.menu.appendItem(7, "Session Length", getUiFolder() + "/icons/session_length.svg");
    m.menu.appendItem(8, "Notes", "");
    EXPECT_EQ(m.menu.data()->background, kUiMenuBackground.toColorRef());
    UINT chosen = 0;
    m.stage.host.whenIdle([&] {
        m.stage.host.key(VK_DOWN);
        m.stage.host.key(VK_DOWN);
        m.stage.host.key(VK_RETURN);
    });
    chosen =
        static_cast<UINT>(m.menu.TrackPopupMenu(TPM_RETURNCMD, 150, 150, &m.stage.window, nullptr));
    EXPECT_EQ(chosen, 8u);
}
