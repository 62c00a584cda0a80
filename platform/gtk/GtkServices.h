#pragma once

#include "platform/window/Services.h"

namespace platform::gtk {

// The desktop services on GTK: file choosers, message boxes, URIs, beep, clipboard and
// monitors, with the steady clock.
platform::window::Services makeGtkServices();

} // namespace platform::gtk
