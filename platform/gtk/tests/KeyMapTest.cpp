/*
 * Checks how GDK key values turn into the framework's virtual keys, by tables whose rows are
 * independent of each other. The first test gives the key value alone; the second adds the
 * hardware key code, which decides when the value itself has no virtual key. In both, 0 means that
 * there is none.
 */
#include "platform/gtk/GtkKeys.h"
#include "platform/window/Messages.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyMap, KeyValuesBecomeTheFrameworksVirtualKeys) {
    struct Case {
        unsigned keyval;
        UINT virtualKey;
    };
    // A virtual key names a key and not a character: small and capital letters share a code, plus
    // and equal both give VK_OEM_PLUS, and either side's modifier gives the common one. The keypad
    // keeps its own digits and operators, but its Enter and Left become the ordinary keys.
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
        {GDK_KEY_equal, VK_OEM_PLUS},
        {GDK_KEY_minus, VK_OEM_MINUS},
        {GDK_KEY_comma, VK_OEM_COMMA},
        {GDK_KEY_period, VK_OEM_PERIOD},
        {GDK_KEY_semicolon, VK_OEM_1},
        {GDK_KEY_slash, VK_OEM_2},
        {GDK_KEY_grave, VK_OEM_3},
        {GDK_KEY_bracketleft, VK_OEM_4},
        {GDK_KEY_backslash, VK_OEM_5},
        {GDK_KEY_bracketright, VK_OEM_6},
        {GDK_KEY_apostrophe, VK_OEM_7},
        {GDK_KEY_less, VK_OEM_102},
        {GDK_KEY_dead_acute, 0},
        {GDK_KEY_Caps_Lock, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::gtk::virtualKeyFromKeyval(c.keyval), c.virtualKey)
            << "keyval " << c.keyval;
}

// Keys of other layouts whose own symbol has no virtual key take the US key at their place;
// a key code that holds no US key (one a tool maps for a moment) has none.
TEST(KeyMap, PrintableKeysOfOtherLayoutsTakeTheUsKeyAtTheirPlace) {
    struct Case {
        const char* what;
        unsigned keyval;
        unsigned keycode;
        UINT virtualKey;
    };
    // The codes are X key codes, in which the row of Q starts at 24 and the row of A at 38. Code
    // 34 is thus the eleventh key from Q, the US left bracket, and 47 the tenth from A, the
    // semicolon. The dead acute, 0 by its value alone, gets VK_OEM_PLUS from code 21. Codes 9 and
    // 22 lie just outside the digit row and must not slip into it.
    const Case cases[] = {
        {"German u umlaut right of P", GDK_KEY_udiaeresis, 34, VK_OEM_4},
        {"German o umlaut right of L", GDK_KEY_odiaeresis, 47, VK_OEM_1},
        {"German a umlaut beside it", GDK_KEY_adiaeresis, 48, VK_OEM_7},
        {"German sharp s right of 0", GDK_KEY_ssharp, 20, VK_OEM_MINUS},
        {"German dead acute left of Backspace", GDK_KEY_dead_acute, 21, VK_OEM_PLUS},
        {"German dead circumflex left of 1", GDK_KEY_dead_circumflex, 49, VK_OEM_3},
        {"German number sign at the backslash", GDK_KEY_numbersign, 51, VK_OEM_5},
        {"Russian letter at Z", GDK_KEY_Cyrillic_ya, 52, 'Z'},
        {"Russian letter at M", GDK_KEY_Cyrillic_softsign, 58, 'M'},
        {"Russian letter at Q", GDK_KEY_Cyrillic_shorti, 24, 'Q'},
        {"Greek letter at A", GDK_KEY_Greek_alpha, 38, 'A'},
        {"French ampersand at 1", GDK_KEY_ampersand, 10, '1'},
        {"the 102nd key", GDK_KEY_guillemotleft, 94, VK_OEM_102},
        {"a symbol on a spare key code", GDK_KEY_adiaeresis, 255, 0},
        {"a symbol on the key code below the keys", GDK_KEY_ssharp, 9, 0},
        {"the key after the last of a row", GDK_KEY_Cyrillic_e, 22, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::gtk::virtualKeyOf(c.keyval, c.keycode), c.virtualKey) << c.what;
}

} // namespace
