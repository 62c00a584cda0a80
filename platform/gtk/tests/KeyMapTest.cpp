#include "platform/gtk/GtkServices.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyMap, KeyValuesBecomeTheFrameworksVirtualKeys) {
    struct Case {
        unsigned keyval;
        UINT virtualKey;
    };
    const Case cases[] = {
        {GDK_KEY_a, 'A'},
        {GDK_KEY_Z, 'Z'},
        {GDK_KEY_7, '7'},
        {GDK_KEY_KP_0, VK_NUMPAD0},
        {GDK_KEY_KP_9, VK_NUMPAD9},
        {GDK_KEY_KP_Add, VK_ADD},
        {GDK_KEY_KP_Subtract, VK_SUBTRACT},
        {GDK_KEY_KP_Decimal, VK_DECIMAL},
        {GDK_KEY_KP_Enter, VK_RETURN},
        {GDK_KEY_KP_Left, VK_LEFT},
        {GDK_KEY_Return, VK_RETURN},
        {GDK_KEY_ISO_Left_Tab, VK_TAB},
        {GDK_KEY_Escape, VK_ESCAPE},
        {GDK_KEY_space, VK_SPACE},
        {GDK_KEY_Page_Up, VK_PRIOR},
        {GDK_KEY_Page_Down, VK_NEXT},
        {GDK_KEY_Delete, VK_DELETE},
        {GDK_KEY_F1, VK_F1},
        {GDK_KEY_F12, VK_F12},
        {GDK_KEY_Control_R, VK_CONTROL},
        {GDK_KEY_Shift_L, VK_SHIFT},
        {GDK_KEY_Alt_L, VK_MENU},
        {GDK_KEY_plus, VK_OEM_PLUS},
        {GDK_KEY_minus, VK_OEM_MINUS},
        {GDK_KEY_dead_acute, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::gtk::virtualKeyFromKeyval(c.keyval), c.virtualKey)
            << "keyval " << c.keyval;
}

} // namespace
