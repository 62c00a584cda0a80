/*
 * Turns GDK key events into the virtual keys and modifier bits of the window layer. keyInputOf
 * runs the whole path: it finds the key, converts the GDK state mask, then corrects that mask for
 * the key's own press or release. A key is looked up by the value it yields without modifiers, and
 * by its position on the keyboard only when that value has no match. Nothing is kept between
 * calls.
 */
#include "platform/gtk/GtkKeys.h"

#include "platform/window/Host.h"
#include "platform/window/Messages.h"

#include <gtk/gtk.h>

#include <string_view>

namespace platform::gtk {

using namespace platform::window;

namespace {

// The modifier a key itself is, so that its own press counts as held.
unsigned modifierOf(UINT virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
        return kShift;
    case VK_CONTROL:
        return kControl;
    case VK_MENU:
        return kAlt;
    default:
        return 0;
    }
}

UINT keyOf(GdkEventKey* event) {
    guint keyval = event->keyval;
    // The unshifted key decides the virtual key, as on the framework's keyboards; the keypad
    // keeps its own keys.
    guint base = 0;
    // Translating the key code with no modifiers in group 0 undoes Shift: Shift+1 may arrive as
    // exclam, becomes 1 and gives '1'. The keypad is left out because Num Lock chooses between its
    // digits and its arrows, and the translation would turn KP_7 into KP_Home. If the translation
    // fails, the event's own key value stands.
    if (!(event->keyval >= GDK_KEY_KP_Space && event->keyval <= GDK_KEY_KP_9) &&
        gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
                                            event->hardware_keycode, GdkModifierType(0), 0, &base,
                                            nullptr, nullptr, nullptr))
        keyval = base;
    return virtualKeyOf(keyval, event->hardware_keycode);
}

} // namespace

UINT virtualKeyFromKeyval(unsigned keyval) {
    // Both cases of a letter give the upper-case ASCII code, so a and A are both 65.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return 'A' + (keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return 'A' + (keyval - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return '0' + (keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return VK_F1 + (keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_BackSpace:
        return VK_BACK;
    // Shift+Tab can arrive as ISO_Left_Tab, which is still the Tab key.
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        return VK_MENU;
    case GDK_KEY_Pause:
        return VK_PAUSE;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_space:
        return VK_SPACE;
    // The keypad sends its navigation values while Num Lock is off; they share the keys of the
    // main block.
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return VK_NEXT;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return VK_END;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return VK_DOWN;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return VK_INSERT;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return VK_DELETE;
    case GDK_KEY_KP_Multiply:
        return VK_MULTIPLY;
    case GDK_KEY_KP_Add:
        return VK_ADD;
    case GDK_KEY_KP_Subtract:
        return VK_SUBTRACT;
    case GDK_KEY_KP_Decimal:
        return VK_DECIMAL;
    case GDK_KEY_KP_Divide:
        return VK_DIVIDE;
    case GDK_KEY_plus:
    case GDK_KEY_equal:
        return VK_OEM_PLUS;
    case GDK_KEY_minus:
        return VK_OEM_MINUS;
    case GDK_KEY_comma:
        return VK_OEM_COMMA;
    case GDK_KEY_period:
        return VK_OEM_PERIOD;
    case GDK_KEY_semicolon:
        return VK_OEM_1;
    case GDK_KEY_slash:
        return VK_OEM_2;
    case GDK_KEY_grave:
        return VK_OEM_3;
    case GDK_KEY_bracketleft:
        return VK_OEM_4;
    case GDK_KEY_backslash:
        return VK_OEM_5;
    case GDK_KEY_bracketright:
        return VK_OEM_6;
    case GDK_KEY_apostrophe:
        return VK_OEM_7;
    case GDK_KEY_less:
        return VK_OEM_102;
    default:
        return 0;
    }
}

UINT virtualKeyOf(unsigned unshiftedKeyval, unsigned keycode) {
    // The value wins over the position: on a French layout key code 24 yields a and gives 'A',
    // although the table below has Q there.
    if (const UINT key = virtualKeyFromKeyval(unshiftedKeyval))
        return key;
    // The printable keys as a US keyboard has them, row by row from its left edge.
    struct Row {
        unsigned firstKeycode;
        const char* keys;
    };
    static constexpr Row rows[] = {
        {10, "1234567890-="},
        {24, "QWERTYUIOP[]"},
        {38, "ASDFGHJKL;'`"},
        {51, "\\ZXCVBNM,./"},
        {94, "<"},
    };
    for (const Row& row : rows) {
        const std::string_view keys(row.keys);
        // With a Russian layout, key code 25 yields a letter unknown to the lookup by value; it is
        // index 1 of the row starting at 24, so it gives 'W'. The characters are ASCII, whose
        // codes equal their GDK key values.
        if (keycode >= row.firstKeycode && keycode < row.firstKeycode + keys.size())
            return virtualKeyFromKeyval(
                static_cast<unsigned char>(keys[keycode - row.firstKeycode]));
    }
    return 0;
}

// Bits without a counterpart here, such as Caps Lock, are dropped.
unsigned inputStateOf(unsigned gdkState) {
    unsigned result = 0;
    if (gdkState & GDK_SHIFT_MASK)
        result |= kShift;
    if (gdkState & GDK_CONTROL_MASK)
        result |= kControl;
    if (gdkState & GDK_MOD1_MASK)
        result |= kAlt;
    if (gdkState & GDK_BUTTON1_MASK)
        result |= kLeftButton;
    if (gdkState & GDK_BUTTON2_MASK)
        result |= kMiddleButton;
    if (gdkState & GDK_BUTTON3_MASK)
        result |= kRightButton;
    return result;
}

KeyInput keyInputOf(GdkEventKey* event) {
    KeyInput input;
    input.key = keyOf(event);
    input.down = event->type == GDK_KEY_PRESS;
    input.state = inputStateOf(event->state);
    // GDK reports the modifiers as they were just before the event, so pressing Shift arrives
    // without its bit and releasing it arrives with it. For keys that are no modifier, modifierOf
    // returns 0 and the state is unchanged.
    if (input.down)
        input.state |= modifierOf(input.key);
    else
        input.state &= ~modifierOf(input.key);
    return input;
}

} // namespace platform::gtk
