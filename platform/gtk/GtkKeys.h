#pragma once

#include "platform/window/WinTypes.h"

typedef struct _GdkEventKey GdkEventKey;

namespace platform::gtk {

// The window layer's modifier and button bits (platform::window::InputState) of a GDK state.
unsigned inputStateOf(unsigned gdkState);

// A key event as the window layer takes it: the framework's virtual key (0 when it has
// none) and the modifiers, with the key's own press counted as held.
struct KeyInput {
    UINT key = 0;
    bool down = false;
    unsigned state = 0;
};
KeyInput keyInputOf(GdkEventKey* event);

} // namespace platform::gtk
