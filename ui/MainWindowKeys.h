#pragma once

#include "platform/window/Wnd.h"

// A key message is a key down or up, with or without Alt.
bool isKeyMessage(const MSG& msg);

// Offers a key message of a modeless window to the main window's shortcuts, unless one of
// the main window's dialogs holds it disabled; true when a shortcut took it.
bool offerKeyToMainWindow(const CWnd& window, MSG* msg);
