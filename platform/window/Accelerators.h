#pragma once

#include "platform/window/WinTypes.h"

#include <vector>

struct ACCEL {
    BYTE fVirt = 0; // FVIRTKEY with FSHIFT, FCONTROL, FALT
    WORD key = 0;
    WORD cmd = 0;
};

namespace platform::window {
// Accelerator tables are resources: registered once by number, then loaded by it.
void registerAcceleratorTable(UINT id, std::vector<ACCEL> entries);
} // namespace platform::window

HACCEL LoadAccelerators(UINT id);
// Sends WM_COMMAND with the entry's command (high word 1) to hwnd when a key matches.
int TranslateAccelerator(HWND hwnd, HACCEL hAccTable, const MSG* lpMsg);
