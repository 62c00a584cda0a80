#pragma once

namespace platform::window {

// Installs this layer's implementations of the core's user-interface hooks: pumping the
// window messages, the folder chooser (owner is the owner window's HWND) and the display
// scale. The shell calls it once its host is installed.
void installWindowUiHooks();

} // namespace platform::window
