#pragma once

#include "platform/window/WinTypes.h"

// The program's own cursors, by their resource numbers.
inline constexpr int IDC_POINTING_HAND = 320;

// A cursor of the program from its picture in the installed UI folder; the arrow for a
// number that has none.
HCURSOR loadProgramCursor(int resource);
