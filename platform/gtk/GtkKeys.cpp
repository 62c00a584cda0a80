#include "platform/gtk/GtkKeys.h"

#include "platform/gtk/GtkServices.h"
#include "platform/window/Host.h"
#include "platform/window/Messages.h"

#include <gtk/gtk.h>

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
    if (!(event->keyval >= GDK_KEY_KP_Space && event->keyval <= GDK_KEY_KP_9) &&
        gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
                                            event->hardware_keycode, GdkModifierType(0), 0, &base,
                                            nullptr, nullptr, nullptr))
        keyval = base;
    return virtualKeyFromKeyval(keyval);
}

} // namespace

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
    if (input.down)
        input.state |= modifierOf(input.key);
    else
        input.state &= ~modifierOf(input.key);
    return input;
}

} // namespace platform::gtk
