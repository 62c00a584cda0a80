#pragma once

#include "platform/window/WinTypes.h"

#include <string>

namespace platform::window {

// A window icon from a picture file (PNG); lives for the whole run.
HICON createIconFromPicture(const std::string& picturePath);
// The icon's picture; empty for no icon.
std::string iconPicture(HICON icon);

} // namespace platform::window
