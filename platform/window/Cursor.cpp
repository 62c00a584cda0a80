#include "platform/window/Cursor.h"

#include "platform/window/SystemState.h"

#include <deque>

namespace {

// Cursors are few and live for the whole run, so their records are never freed.
std::deque<platform::window::CursorInfo>& cursors() {
    static std::deque<platform::window::CursorInfo> all;
    return all;
}

HCURSOR handleOf(const platform::window::CursorInfo& info) {
    return reinterpret_cast<HCURSOR>(const_cast<platform::window::CursorInfo*>(&info));
}

HCURSOR& current() {
    static HCURSOR cursor = nullptr;
    return cursor;
}

} // namespace

HCURSOR LoadCursor(std::nullptr_t, int standardCursor) {
    for (const auto& info : cursors()) {
        if (info.standard == standardCursor)
            return handleOf(info);
    }
    cursors().push_back({standardCursor, {}, 0, 0});
    return handleOf(cursors().back());
}

HCURSOR SetCursor(HCURSOR cursor) {
    using namespace platform::window;
    using namespace platform::window::detail;
    const HCURSOR previous = current();
    current() = cursor;
    SystemState& s = state();
    if (s.host) {
        HWND top = s.capture ? topLevelOf(s.capture) : topLevelOf(s.underMouse);
        if (!top)
            top = s.activeTop;
        if (top)
            s.host->setCursor(top, cursor);
    }
    return previous;
}

namespace platform::window {

HCURSOR createCursorFromPicture(const std::string& picturePath, int hotX, int hotY) {
    for (const auto& info : cursors()) {
        if (info.standard == 0 && info.picturePath == picturePath && info.hotX == hotX &&
            info.hotY == hotY)
            return handleOf(info);
    }
    cursors().push_back({0, picturePath, hotX, hotY});
    return handleOf(cursors().back());
}

const CursorInfo* cursorInfo(HCURSOR cursor) {
    for (const auto& info : cursors()) {
        if (handleOf(info) == cursor)
            return &info;
    }
    return nullptr;
}

HCURSOR currentCursor() {
    return current();
}

} // namespace platform::window
