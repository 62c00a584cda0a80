#pragma once

#include "platform/window/WinTypes.h"

typedef struct _GdkEventKey GdkEventKey;

namespace platform::gtk {

// The window layer's modifier and button bits (platform::window::InputState) of a GDK state.
unsigned inputStateOf(unsigned gdkState);

// The framework's virtual key of a key: by the GDK key value of the unshifted key, else, for
// the printable keys of other layouts, by where the key lies on a US keyboard (its X key
// code, evdev numbering). 0 when it has none.
UINT virtualKeyFromKeyval(unsigned keyval);
UINT virtualKeyOf(unsigned unshiftedKeyval, unsigned keycode);

// A key event as the window layer takes it: the framework's virtual key (0 when it has
// none) and the modifiers, with the key's own press counted as held.
struct KeyInput {
    UINT key = 0;
    bool down = false;
    unsigned state = 0;
};
KeyInput keyInputOf(GdkEventKey* event);

} // namespace platform::gtk
