#pragma once

#include "platform/window/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>

typedef struct _cairo cairo_t;

namespace platform::window {

// Modifier and button state that a host reports with every input event.
enum InputState : unsigned {
    kShift = 1,
    kControl = 2,
    kAlt = 4,
    kLeftButton = 8,
    kRightButton = 16,
    kMiddleButton = 32,
};

enum class MouseButton { left, right, middle };

// What a host does for the window layer: native top-level windows, the main loop and its
// wake-ups. Everything is called on the user-interface thread except wakeForPosts.
class Host {
public:
    virtual ~Host() = default;

    virtual void createNative(HWND top, const CRect& screenRect, DWORD style, DWORD exStyle,
                              HWND owner) = 0;
    virtual void destroyNative(HWND top) = 0;
    virtual void showNative(HWND top, bool show, bool activate) = 0;
    virtual void moveNative(HWND top, const CRect& screenRect) = 0;
    virtual void setNativeTitle(HWND top, const std::string& title) = 0;
    // The window's icon from a picture file; an empty path removes it.
    virtual void setNativeIcon(HWND top, const std::string& picturePath) = 0;
    virtual void setNativeEnabled(HWND top, bool enabled) = 0;
    virtual void activateNative(HWND top) = 0;
    virtual void invalidateNative(HWND top, const CRect& clientRect) = 0;
    // Paints what is invalid now instead of at the next frame.
    virtual void updateNative(HWND top) = 0;
    virtual void setCursor(HWND top, HCURSOR cursor) = 0;
    // Pointer grab for capture and popups.
    virtual void grabPointer(HWND top, bool grab) = 0;
    virtual CPoint cursorPos() = 0;

    // Runs the loop until keepRunning() is false; nests inside handlers.
    virtual void runLoop(const std::function<bool()>& keepRunning) = 0;
    // Handles what is pending without waiting.
    virtual void pumpPending() = 0;
    // From any thread: posted messages wait for delivery.
    virtual void wakeForPosts() = 0;
    // The earliest timer is due at this time of the layer's clock (ms); -1 when none.
    virtual void wakeForTimer(std::int64_t dueMs) = 0;
    virtual void quit(int exitCode) = 0;
};

} // namespace platform::window
