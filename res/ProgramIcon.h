#pragma once

#include "platform/window/WinTypes.h"

// The program's window icon by its resource number (IDR_MAINFRAME) from its picture in the
// installed UI folder; nullptr for a number that has none.
HICON loadProgramIcon(UINT resource);
