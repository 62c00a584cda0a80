#pragma once

#include "platform/window/WinTypes.h"

#include <string>

// Standard cursors by the framework's resource numbers.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;

HCURSOR LoadCursor(std::nullptr_t, int standardCursor);
// Sets the cursor of the window under the pointer; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);

namespace platform::window {

// A cursor from a picture file (PNG) with its hot spot; lives for the whole run.
HCURSOR createCursorFromPicture(const std::string& picturePath, int hotX, int hotY);

struct CursorInfo {
    int standard = IDC_ARROW; // 0 for a picture cursor
    std::string picturePath;
    int hotX = 0;
    int hotY = 0;
};
const CursorInfo* cursorInfo(HCURSOR cursor);
HCURSOR currentCursor();

} // namespace platform::window

// The wait cursor for the length of a scope.
class CWaitCursor {
public:
    CWaitCursor() : m_previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { SetCursor(m_previous); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR m_previous;
};
