#pragma once

#include "platform/window/WinTypes.h"

// The program's own cursors, by their resource numbers.
inline constexpr int IDC_POINTING_HAND = 320;
inline constexpr int IDC_RIGHT_EDGE = 321;
inline constexpr int IDC_LEFT_EDGE = 322;
inline constexpr int IDC_MOVE_SEGMENT = 323;
inline constexpr int IDC_CLOSED_HAND = 326;

// A cursor of the program from its picture in the installed UI folder; the arrow for a
// number that has none.
HCURSOR loadProgramCursor(int resource);
