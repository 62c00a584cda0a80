#pragma once

// Installs the window layer's implementations of the core's user-interface hooks: pumping
// the window messages, the folder chooser (owner is the owner window's HWND) and the
// display scale. The application calls it once its host is installed.
void installWindowUiHooks();
