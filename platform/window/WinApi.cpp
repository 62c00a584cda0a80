#include "platform/window/WinApi.h"

#include "platform/window/Services.h"
#include "platform/window/SystemState.h"
#include "platform/window/Wnd.h"

using namespace platform::window;
using namespace platform::window::detail;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return send(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return postMessageWithDeleter(hwnd, message, wParam, lParam, {});
}

BOOL IsWindow(HWND hwnd) {
    return lookup(hwnd) != nullptr;
}

HWND GetFocus() {
    return state().focus;
}

HWND SetFocus(HWND hwnd) {
    const HWND old = state().focus;
    if (hwnd && (!IsWindow(hwnd) || inDisabledSubtree(hwnd)))
        return nullptr;
    setFocusTo(hwnd);
    return old;
}

HWND GetCapture() {
    return state().capture;
}

HWND SetCapture(HWND hwnd) {
    const HWND old = state().capture;
    if (IsWindow(hwnd))
        setCaptureTo(hwnd);
    return old;
}

BOOL ReleaseCapture() {
    setCaptureTo(nullptr);
    return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
    SystemState& s = state();
    const HWND hwnd = lpEventTrack->hwndTrack;
    if (lpEventTrack->dwFlags & TME_CANCEL) {
        if (s.tracking.hwnd == hwnd) {
            s.tracking.flags &= ~lpEventTrack->dwFlags;
            if (!(s.tracking.flags & TME_HOVER))
                s.tracking.hoverDue = -1;
            if (!s.tracking.flags)
                s.tracking = {};
        }
        rescheduleTimers();
        return TRUE;
    }
    if (!IsWindow(hwnd))
        return FALSE;
    if (s.underMouse != hwnd) {
        // Already outside: the leave comes at once.
        if (lpEventTrack->dwFlags & TME_LEAVE)
            PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    if (s.tracking.hwnd != hwnd)
        s.tracking = {};
    s.tracking.hwnd = hwnd;
    s.tracking.flags |= lpEventTrack->dwFlags;
    if (lpEventTrack->dwFlags & TME_HOVER) {
        s.tracking.hoverTime =
            lpEventTrack->dwHoverTime == HOVER_DEFAULT ? 400 : lpEventTrack->dwHoverTime;
        s.tracking.hoverOrigin = s.cursor;
        s.tracking.hoverDue = nowMs() + s.tracking.hoverTime;
        rescheduleTimers();
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
    *lpPoint = state().cursor;
    return TRUE;
}

short GetKeyState(int nVirtKey) {
    const unsigned keys = state().keyState;
    bool down = false;
    switch (nVirtKey) {
    case VK_SHIFT:
        down = keys & kShift;
        break;
    case VK_CONTROL:
        down = keys & kControl;
        break;
    case VK_MENU:
        down = keys & kAlt;
        break;
    case VK_LBUTTON:
        down = keys & kLeftButton;
        break;
    case VK_RBUTTON:
        down = keys & kRightButton;
        break;
    default:
        break;
    }
    return down ? static_cast<short>(0x8000) : 0;
}

void PostQuitMessage(int nExitCode) {
    if (Host* h = state().host)
        h->quit(nExitCode);
}

BOOL TranslateMessage(const MSG* lpMsg) {
    if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)
        return FALSE;
    SystemState& s = state();
    s.translated = true;
    if (s.keyState & (kControl | kAlt))
        return TRUE;
    // Keys whose character the input method does not deliver.
    WPARAM ch = 0;
    switch (lpMsg->wParam) {
    case VK_RETURN:
        ch = '\r';
        break;
    case VK_BACK:
        ch = 8;
        break;
    case VK_ESCAPE:
        ch = 27;
        break;
    case VK_TAB:
        ch = '\t';
        break;
    default:
        return TRUE;
    }
    MSG charMsg = *lpMsg;
    charMsg.message = WM_CHAR;
    charMsg.wParam = ch;
    s.translatedChars.push_back(charMsg);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
    return send(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL MessageBeep(UINT uType) {
    if (auto& desktop = services().desktop)
        desktop->beep(uType);
    return TRUE;
}

CWnd* AfxGetMainWnd() {
    return state().mainWnd;
}

void AfxSetMainWnd(CWnd* pWnd) {
    state().mainWnd = pWnd;
}
