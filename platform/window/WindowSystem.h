#pragma once

// The window layer's state on the user-interface thread and the entry points a host calls.

#include "platform/window/Host.h"
#include "platform/window/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class CFont;

namespace platform::window {

// Installs the host (and forgets every window of a previous host). Tests install a fresh
// host per case.
void installHost(Host* host);
Host* host();

// Frees a posted payload when its window is gone before delivery.
using PayloadDeleter = std::function<void(WPARAM, LPARAM)>;
BOOL postMessageWithDeleter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            PayloadDeleter deleter);
// Posts an owned object as wParam; the receiver adopts it with std::unique_ptr<T>(ptr).
template <class T>
BOOL postOwned(HWND hwnd, UINT message, std::unique_ptr<T> payload, LPARAM lParam = 0) {
    T* raw = payload.release();
    return postMessageWithDeleter(
        hwnd, message, reinterpret_cast<WPARAM>(raw), lParam,
        [](WPARAM w, LPARAM) { std::unique_ptr<T> adopt(reinterpret_cast<T*>(w)); });
}

// Delivers every posted message (in order) and every due timer.
void deliverPosted();
void fireDueTimers();
std::int64_t nowMs();
std::int64_t nextTimerDue();

// Runs nested until done() is true, as modal dialogs and popup menus do.
void runModalLoop(const std::function<bool()>& done);

// Keys go to this window (a popup menu) instead of the focus while it is set.
void setKeyboardGrab(HWND hwnd);

// Input from a host: points in the top-level window's client coordinates.
void inputMouseMove(HWND top, CPoint point, unsigned state);
void inputMouseButton(HWND top, CPoint point, MouseButton button, bool down, unsigned state);
void inputMouseWheel(HWND top, CPoint point, int delta, unsigned state);
void inputMouseLeftNative(HWND top);
// Returns true when the key went through TranslateMessage, so its text may follow.
bool inputKey(HWND top, UINT virtualKey, bool down, unsigned state, bool repeat);
// A key for a native widget embedded over hwnd (a web page): only the PreTranslateMessage
// walk from hwnd up to its top level sees it; true when a window took it, else the key is
// the widget's.
bool inputKeyPreview(HWND hwnd, UINT virtualKey, bool down, unsigned state);
void inputText(HWND top, const std::string& utf8);
void inputActivate(HWND top, bool active);
void inputClose(HWND top);
// The native window now has this rectangle in screen coordinates.
void inputNativeMoved(HWND top, const CRect& screenRect);

// Tells every top-level window that the monitors changed (WM_DISPLAYCHANGE with the bits
// per pixel and the primary monitor's size), as hosts do on a monitor change.
void broadcastDisplayChange();

// Paints the invalid part of a top-level window together with the given client area.
void paintTopLevel(HWND top, cairo_t* cr, const CRect& exposed);
bool hasInvalidArea(HWND top);
CRect invalidBounds(HWND top);
// The invalid part as the region's rectangles, in top-level client coordinates.
std::vector<CRect> invalidRects(HWND top);

// Tree access for hosts and tests.
bool isTopLevel(HWND hwnd);
HWND topLevelOf(HWND hwnd);
std::vector<HWND> topLevelWindows();
CRect windowRectInTopLevel(HWND hwnd);
HWND windowFromPoint(HWND top, CPoint clientPoint);

// Dialog font base units (pixels per 4 horizontal and 8 vertical dialog units).
double dialogBaseUnitX();
double dialogBaseUnitY();
void setDisplayScale(double scale);
double displayScale();

} // namespace platform::window
