#include "platform/window/SystemState.h"

#include "platform/window/Cursor.h"

#include <cstdlib>

namespace platform::window {
using namespace detail;

namespace {

UINT mouseKeys(unsigned keys) {
    UINT flags = 0;
    if (keys & kLeftButton)
        flags |= MK_LBUTTON;
    if (keys & kRightButton)
        flags |= MK_RBUTTON;
    if (keys & kMiddleButton)
        flags |= MK_MBUTTON;
    if (keys & kShift)
        flags |= MK_SHIFT;
    if (keys & kControl)
        flags |= MK_CONTROL;
    return flags;
}

MSG mouseMessage(HWND target, UINT message, WPARAM wParam, CPoint screen) {
    const CPoint local = screen - clientOriginOnScreen(target);
    MSG msg;
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = MAKELPARAM(static_cast<unsigned>(local.x), static_cast<unsigned>(local.y));
    msg.pt = screen;
    return msg;
}

CPoint toScreen(HWND top, CPoint point) {
    WindowData* data = lookup(top);
    return data ? point + data->rect.TopLeft() : point;
}

// Sends the leave that tracking asked for once the pointer is no longer over the window;
// moving onto a child counts as leaving.
void updateUnderMouse(HWND under) {
    SystemState& s = state();
    s.underMouse = under;
    if (s.tracking.hwnd && s.tracking.hwnd != under) {
        const HWND left = s.tracking.hwnd;
        const bool wantsLeave = (s.tracking.flags & TME_LEAVE) != 0;
        s.tracking = {};
        rescheduleTimers();
        if (wantsLeave)
            send(left, WM_MOUSELEAVE, 0, 0);
    }
}

void restartHover(CPoint screen) {
    SystemState& s = state();
    if (!(s.tracking.flags & TME_HOVER) || s.tracking.hwnd != s.underMouse)
        return;
    // The hover rectangle is 4 pixels wide around where the pointer came to rest.
    if (std::abs(screen.x - s.tracking.hoverOrigin.x) > 2 ||
        std::abs(screen.y - s.tracking.hoverOrigin.y) > 2) {
        s.tracking.hoverOrigin = screen;
        s.tracking.hoverDue = nowMs() + s.tracking.hoverTime;
        rescheduleTimers();
    }
}

MSG keyMessage(HWND target, UINT virtualKey, bool down, unsigned keys, bool repeat) {
    MSG msg;
    msg.hwnd = target;
    const bool system = (keys & kAlt) && !(keys & kControl);
    msg.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = virtualKey;
    DWORD lParam = 1;
    const bool extended = (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) ||
                          virtualKey == VK_INSERT || virtualKey == VK_DELETE ||
                          virtualKey == VK_DIVIDE;
    if (extended)
        lParam |= 1u << 24;
    if (system)
        lParam |= 1u << 29;
    if (repeat || !down)
        lParam |= 1u << 30;
    if (!down)
        lParam |= 1u << 31;
    msg.lParam = static_cast<LPARAM>(lParam);
    msg.pt = state().cursor;
    return msg;
}

HWND keyTarget(HWND top) {
    SystemState& s = state();
    if (IsWindow(s.keyGrab))
        return s.keyGrab;
    if (s.focus && topLevelOf(s.focus) == top)
        return s.focus;
    return top;
}

unsigned buttonBit(MouseButton button) {
    switch (button) {
    case MouseButton::left:
        return kLeftButton;
    case MouseButton::right:
        return kRightButton;
    default:
        return kMiddleButton;
    }
}

void deliverTranslatedChars() {
    SystemState& s = state();
    std::vector<MSG> chars;
    chars.swap(s.translatedChars);
    for (MSG& msg : chars) {
        if (IsWindow(msg.hwnd))
            deliverInput(msg);
    }
}

} // namespace

void inputMouseMove(HWND top, CPoint point, unsigned keys) {
    SystemState& s = state();
    if (!IsWindow(top))
        return;
    s.keyState = keys;
    const CPoint screen = toScreen(top, point);
    s.cursor = screen;
    // Under a grab the host reports in the grabbing window; find what lies beneath.
    const HWND under = windowFromPoint(top, point);
    updateUnderMouse(under);
    restartHover(screen);
    const HWND target = s.capture ? s.capture : under;
    if (!target || (!s.capture && inDisabledSubtree(target)))
        return;
    if (!s.capture) {
        if (!send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                  MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)))
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    if (IsWindow(target))
        deliverInput(mouseMessage(target, WM_MOUSEMOVE, mouseKeys(keys), screen));
}

void inputMouseButton(HWND top, CPoint point, MouseButton button, bool down, unsigned keys) {
    SystemState& s = state();
    if (!IsWindow(top))
        return;
    const unsigned bit = buttonBit(button);
    s.keyState = down ? (keys | bit) : (keys & ~bit);
    const CPoint screen = toScreen(top, point);
    s.cursor = screen;
    const HWND under = windowFromPoint(top, point);
    updateUnderMouse(under);
    const HWND target = s.capture ? s.capture : under;
    if (!target || (!s.capture && inDisabledSubtree(target)))
        return;
    if (down && !s.capture && topLevelOf(target) != s.activeTop && s.host)
        s.host->activateNative(topLevelOf(target));
    if (button == MouseButton::middle)
        return;
    UINT message;
    const bool left = button == MouseButton::left;
    if (!down) {
        message = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    } else {
        LastClick& last = s.lastClick;
        const std::int64_t now = nowMs();
        const bool isDouble = last.armed && last.hwnd == target && last.button == button &&
                              now - last.time <= doubleClickTime() &&
                              std::abs(screen.x - last.screen.x) <= 2 &&
                              std::abs(screen.y - last.screen.y) <= 2;
        if (isDouble) {
            message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
            last = {};
        } else {
            message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
            last = {target, button, now, screen, true};
        }
    }
    deliverInput(mouseMessage(target, message, mouseKeys(s.keyState), screen));
}

void inputMouseWheel(HWND top, CPoint point, int delta, unsigned keys) {
    SystemState& s = state();
    if (!IsWindow(top))
        return;
    s.keyState = keys;
    const CPoint screen = toScreen(top, point);
    s.cursor = screen;
    const HWND target = s.capture ? s.capture : windowFromPoint(top, point);
    if (!target || (!s.capture && inDisabledSubtree(target)))
        return;
    MSG msg;
    msg.hwnd = target;
    msg.message = WM_MOUSEWHEEL;
    msg.wParam = MAKEWPARAM(mouseKeys(keys), static_cast<unsigned>(static_cast<short>(delta)));
    msg.lParam = MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y));
    msg.pt = screen;
    deliverInput(msg);
}

void inputMouseLeftNative(HWND top) {
    SystemState& s = state();
    if (s.underMouse && topLevelOf(s.underMouse) == top)
        updateUnderMouse(nullptr);
}

bool inputKey(HWND top, UINT virtualKey, bool down, unsigned keys, bool repeat) {
    SystemState& s = state();
    s.keyState = keys;
    if (!IsWindow(top))
        return false;
    const HWND target = keyTarget(top);
    if (target != s.keyGrab && inDisabledSubtree(target))
        return false;
    s.translatedChars.clear();
    deliverInput(keyMessage(target, virtualKey, down, keys, repeat));
    const bool translated = s.translated;
    deliverTranslatedChars();
    return translated;
}

bool inputKeyPreview(HWND hwnd, UINT virtualKey, bool down, unsigned keys) {
    state().keyState = keys;
    if (!IsWindow(hwnd) || inDisabledSubtree(hwnd))
        return false;
    MSG msg = keyMessage(hwnd, virtualKey, down, keys, false);
    // Up to the top level only: its owners get the key when the top level hands it on.
    for (HWND current = hwnd; WindowData* data = lookup(current); current = data->parent) {
        if (data->object && data->object->PreTranslateMessage(&msg))
            return true;
        if (data->topLevel)
            break;
    }
    return false;
}

void inputText(HWND top, const std::string& utf8) {
    if (!IsWindow(top))
        return;
    // WM_CHAR carries UTF-16 code units, as the framework's wide messages do.
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t cp = lead;
        int extra = 0;
        if (lead >= 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else if (lead >= 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        std::vector<WPARAM> units;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(0xD800 + (cp >> 10));
            units.push_back(0xDC00 + (cp & 0x3FF));
        } else {
            units.push_back(cp);
        }
        for (WPARAM unit : units) {
            const HWND target = keyTarget(top);
            if (inDisabledSubtree(target))
                return;
            MSG msg;
            msg.hwnd = target;
            msg.message = WM_CHAR;
            msg.wParam = unit;
            msg.lParam = 1;
            deliverInput(msg);
        }
    }
}

void inputActivate(HWND top, bool active) {
    SystemState& s = state();
    WindowData* data = lookup(top);
    if (!data)
        return;
    if (active) {
        if (s.activeTop == top)
            return;
        const HWND previous = s.activeTop;
        s.activeTop = top;
        send(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
        data = lookup(top);
        if (data && (!s.focus || topLevelOf(s.focus) != top)) {
            const HWND remembered = data->top->lastFocus;
            setFocusTo(IsWindow(remembered) && !inDisabledSubtree(remembered) ? remembered : top);
        }
        return;
    }
    if (s.activeTop != top)
        return;
    s.activeTop = nullptr;
    send(top, WM_ACTIVATE, WA_INACTIVE, 0);
    data = lookup(top);
    if (data && s.focus && topLevelOf(s.focus) == top) {
        data->top->lastFocus = s.focus;
        setFocusTo(nullptr);
    }
}

void inputClose(HWND top) {
    if (IsWindow(top) && !inDisabledSubtree(top))
        send(top, WM_CLOSE, 0, 0);
}

void inputNativeMoved(HWND top, const CRect& screenRect) {
    WindowData* data = lookup(top);
    if (!data || data->rect == screenRect)
        return;
    const CRect before = data->rect;
    data->rect = screenRect;
    if (before.TopLeft() != screenRect.TopLeft())
        send(top, WM_MOVE, 0, MAKELPARAM(screenRect.left, screenRect.top));
    if (IsWindow(top) && before.Size() != screenRect.Size()) {
        send(top, WM_SIZE, SIZE_RESTORED, MAKELPARAM(screenRect.Width(), screenRect.Height()));
        invalidate(top, nullptr);
    }
}

} // namespace platform::window
