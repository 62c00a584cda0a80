#include "platform/window/Accelerators.h"

#include "platform/window/Wnd.h"

#include <map>

namespace {

std::map<UINT, std::vector<ACCEL>>& tables() {
    static std::map<UINT, std::vector<ACCEL>> all;
    return all;
}

} // namespace

namespace platform::window {

void registerAcceleratorTable(UINT id, std::vector<ACCEL> entries) {
    tables()[id] = std::move(entries);
}

} // namespace platform::window

HACCEL LoadAccelerators(UINT id) {
    auto it = tables().find(id);
    return it == tables().end() ? nullptr : reinterpret_cast<HACCEL>(&it->second);
}

int TranslateAccelerator(HWND hwnd, HACCEL hAccTable, const MSG* lpMsg) {
    if (!hAccTable || !lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return 0;
    const auto& entries = *reinterpret_cast<const std::vector<ACCEL>*>(hAccTable);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    for (const ACCEL& entry : entries) {
        if (!(entry.fVirt & FVIRTKEY) || entry.key != lpMsg->wParam)
            continue;
        if (((entry.fVirt & FSHIFT) != 0) != shift || ((entry.fVirt & FCONTROL) != 0) != control ||
            ((entry.fVirt & FALT) != 0) != alt)
            continue;
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
