#pragma once

#include "platform/testhost/FakeWebViews.h"
#include "platform/window/FakeServices.h"
#include "platform/window/Host.h"
#include "platform/window/Wnd.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::testhost {

using platform::window::MouseButton;

// A host without a display: top-level windows paint into image surfaces, input is
// synthetic and time moves only when a test advances the fake clock. Installing it gives
// the window layer a clean start with fake services.
class TestHost : public platform::window::Host {
public:
    explicit TestHost(double displayScale = 1.0);
    ~TestHost() override;
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    platform::window::FakeServices fakes;
    std::shared_ptr<FakeWebViews> webViews = std::make_shared<FakeWebViews>();

    // Input at screen points, delivered to the topmost native window there (or to the one
    // holding the pointer grab).
    void moveTo(CPoint screen);
    void press(MouseButton button = MouseButton::left);
    void release(MouseButton button = MouseButton::left);
    void click(CPoint screen, MouseButton button = MouseButton::left);
    void doubleClick(CPoint screen);
    void wheel(int delta);
    // Key down and up; text that the key makes follows as WM_CHAR when the key was
    // translated. Returns whether it was.
    bool key(UINT virtualKey, const std::string& text = {});
    bool keyDown(UINT virtualKey, const std::string& text = {});
    void keyUp(UINT virtualKey);
    void type(const std::string& text);
    unsigned modifiers = 0; // platform::window::InputState bits held during input

    // Moves the fake clock, firing every timer that falls due in order.
    void advance(std::int64_t ms);
    // Delivers posted messages and due timers until nothing is left.
    void pump();
    // Actions that a nested loop (modal dialog, popup menu) runs when it is idle.
    void whenIdle(std::function<void()> action);

    // Paints what is invalid and returns the window's surface.
    cairo_surface_t* render(HWND top);
    COLORREF pixel(HWND top, int x, int y);
    // Every pixel of the painted window, row after row, as the surface stores them.
    std::vector<std::uint32_t> pixels(HWND top);
    // The topmost visible native window at a screen point.
    HWND topAt(CPoint screen) const;
    HWND activeWindow() const { return m_active; }
    bool isNativeVisible(HWND top) const;
    HWND grabbing() const { return m_grab; }
    HCURSOR cursorOf(HWND top) const;

    bool quitRequested = false;
    int exitCode = 0;
    // Nested loops that found nothing left to do and gave up.
    int stuckLoops = 0;

    // Host.
    void createNative(HWND top, const CRect& screenRect, DWORD style, DWORD exStyle,
                      HWND owner) override;
    void destroyNative(HWND top) override;
    void showNative(HWND top, bool show, bool activate) override;
    void moveNative(HWND top, const CRect& screenRect) override;
    void setNativeTitle(HWND top, const std::string& title) override;
    void setNativeIcon(HWND top, const std::string& picturePath) override;
    void setNativeEnabled(HWND top, bool enabled) override;
    void activateNative(HWND top) override;
    void invalidateNative(HWND top, const CRect& clientRect) override;
    void updateNative(HWND top) override;
    void setCursor(HWND top, HCURSOR cursor) override;
    void grabPointer(HWND top, bool grab) override;
    CPoint cursorPos() override { return m_cursor; }
    void runLoop(const std::function<bool()>& keepRunning) override;
    void pumpPending() override { pump(); }
    void wakeForPosts() override { m_postsWaiting = true; }
    void wakeForTimer(std::int64_t) override {}
    void quit(int code) override;

    struct Native {
        CRect rect;
        HWND owner = nullptr;
        bool visible = false;
        bool enabled = true;
        std::string title;
        std::string iconPicture;
        HCURSOR cursor = nullptr;
        cairo_surface_t* surface = nullptr;
    };
    const Native* native(HWND top) const;

private:
    void resizeSurface(Native& native);
    bool runOnce();
    HWND target(CPoint screen) const;

    std::map<HWND, Native> m_natives;
    std::vector<HWND> m_zOrder; // back to front
    HWND m_active = nullptr;
    HWND m_grab = nullptr;
    CPoint m_cursor;
    unsigned m_buttons = 0;
    std::atomic<bool> m_postsWaiting{false};
    std::deque<std::function<void()>> m_idle;
};

} // namespace platform::testhost
