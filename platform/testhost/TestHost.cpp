/*
 * Plays the part of display and event loop for the window layer. Synthetic input picks its window
 * through target() and enters the layer by the input functions, and the layer calls back into the
 * native functions here, which keep the window table, stacking order, active window and pointer
 * grab in step. Time is the fake clock, moved by advance, doubleClick and idle loops. A post just
 * raises a flag, which pump and runOnce look at to decide whether there are messages to deliver.
 */
#include "platform/testhost/TestHost.h"

#include "platform/window/WindowSystem.h"

#include <cairo.h>

#include <algorithm>

namespace platform::testhost {

using namespace platform::window;

TestHost::TestHost(double displayScale) {
    platform::window::Services installed = fakes.asServices();
    installed.webViews = webViews;
    installServices(std::move(installed));
    setDisplayScale(displayScale);
    fakes.monitors->scale = displayScale;
    fakes.monitors->onChange(broadcastDisplayChange);
    installHost(this);
}

TestHost::~TestHost() {
    // The host is taken out first, so the window layer has none to call while the surfaces are
    // freed.
    installHost(nullptr);
    for (auto& [hwnd, native] : m_natives) {
        if (native.surface)
            cairo_surface_destroy(native.surface);
    }
    installServices({});
    setDisplayScale(1.0);
}

HWND TestHost::topAt(CPoint screen) const {
    // The order runs back to front, so the walk from the end meets the topmost window first.
    // Disabled windows are found as well.
    for (auto it = m_zOrder.rbegin(); it != m_zOrder.rend(); ++it) {
        const Native& n = m_natives.at(*it);
        if (n.visible && n.rect.PtInRect(screen))
            return *it;
    }
    return nullptr;
}

HWND TestHost::target(CPoint screen) const {
    return m_grab ? m_grab : topAt(screen);
}

void TestHost::moveTo(CPoint screen) {
    const HWND previous = topAt(m_cursor);
    m_cursor = screen;
    const HWND top = target(screen);
    if (previous && previous != top)
        inputMouseLeftNative(previous);
    // Windows receive points relative to their own corner: screen point (110, 70) in a window at
    // (100, 50) arrives as (10, 20).
    if (top)
        inputMouseMove(top, screen - m_natives[top].rect.TopLeft(), modifiers | m_buttons);
}

void TestHost::press(MouseButton button) {
    const HWND top = target(m_cursor);
    // Taken before the button's bit is added, so a press reports the buttons held before it. In
    // release() the same order means the state still includes the button being let go.
    const unsigned state = modifiers | m_buttons;
    m_buttons |= button == MouseButton::left ? kLeftButton : kRightButton;
    if (top)
        inputMouseButton(top, m_cursor - m_natives[top].rect.TopLeft(), button, true, state);
}

void TestHost::release(MouseButton button) {
    const HWND top = target(m_cursor);
    const unsigned state = modifiers | m_buttons;
    m_buttons &= ~(button == MouseButton::left ? kLeftButton : kRightButton);
    if (top)
        inputMouseButton(top, m_cursor - m_natives[top].rect.TopLeft(), button, false, state);
}

void TestHost::click(CPoint screen, MouseButton button) {
    moveTo(screen);
    press(button);
    release(button);
}

void TestHost::doubleClick(CPoint screen) {
    click(screen);
    // Moves the clock directly, so timers that fall due in these 50 ms wait for the next pump or
    // advance.
    fakes.clock->now += 50;
    click(screen);
}

void TestHost::wheel(int delta) {
    const HWND top = target(m_cursor);
    if (top)
        inputMouseWheel(top, m_cursor - m_natives[top].rect.TopLeft(), delta,
                        modifiers | m_buttons);
}

bool TestHost::keyDown(UINT virtualKey, const std::string& text) {
    const HWND top = m_active;
    if (!top)
        return false;
    const bool translated = inputKey(top, virtualKey, true, modifiers | m_buttons, false);
    // The key's handler may have destroyed the window, so it is checked again before the text is
    // sent.
    if (translated && !text.empty() && IsWindow(top))
        inputText(top, text);
    return translated;
}

// Goes to the window that is active now, which may not be the one that got the key down.
void TestHost::keyUp(UINT virtualKey) {
    if (m_active)
        inputKey(m_active, virtualKey, false, modifiers | m_buttons, false);
}

bool TestHost::key(UINT virtualKey, const std::string& text) {
    const bool translated = keyDown(virtualKey, text);
    keyUp(virtualKey);
    return translated;
}

void TestHost::type(const std::string& text) {
    if (m_active)
        inputText(m_active, text);
}

void TestHost::advance(std::int64_t ms) {
    const std::int64_t end = fakes.clock->now + ms;
    for (;;) {
        pump();
        const std::int64_t due = nextTimerDue();
        // A negative value means no timer is set. With the clock at 100 and timers due at 120 and
        // 160, advance(50) fires the first at 120, stops at the second and leaves the clock at
        // 150.
        if (due < 0 || due > end)
            break;
        // A timer that is already overdue must not turn the clock back.
        fakes.clock->now = std::max(fakes.clock->now, due);
        fireDueTimers();
    }
    fakes.clock->now = end;
    pump();
}

void TestHost::pump() {
    // The limit ends the call when handlers keep posting or timers keep falling due.
    for (int round = 0; round < 1000; ++round) {
        // The flag is cleared before delivery, so a message posted by a handler raises it again
        // and gets another round.
        const bool posts = m_postsWaiting.exchange(false);
        const std::int64_t due = nextTimerDue();
        const bool timers = due >= 0 && due <= fakes.clock->now;
        if (!posts && !timers)
            return;
        if (posts)
            deliverPosted();
        if (timers)
            fireDueTimers();
    }
}

void TestHost::whenIdle(std::function<void()> action) {
    m_idle.push_back(std::move(action));
}

bool TestHost::runOnce() {
    // Posts come first, then one idle action, and timers last, so the clock jumps ahead only when
    // nothing else is left to do.
    if (m_postsWaiting) {
        pump();
        return true;
    }
    if (!m_idle.empty()) {
        // Taken off the queue before it runs, because an action may itself start a nested loop or
        // queue further actions.
        auto action = std::move(m_idle.front());
        m_idle.pop_front();
        action();
        return true;
    }
    const std::int64_t due = nextTimerDue();
    if (due >= 0) {
        fakes.clock->now = std::max(fakes.clock->now, due);
        fireDueTimers();
        return true;
    }
    return false;
}

void TestHost::runLoop(const std::function<bool()>& keepRunning) {
    while (keepRunning() && !quitRequested) {
        if (!runOnce()) {
            // Nothing could ever end this loop: give up rather than hang the test.
            ++stuckLoops;
            return;
        }
    }
}

void TestHost::quit(int code) {
    quitRequested = true;
    exitCode = code;
}

cairo_surface_t* TestHost::render(HWND top) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return nullptr;
    cairo_t* cr = cairo_create(it->second.surface);
    paintTopLevel(top, cr, CRect());
    cairo_destroy(cr);
    // Cairo may hold back drawing, so it has to be flushed before the pixel data is read directly.
    cairo_surface_flush(it->second.surface);
    return it->second.surface;
}

COLORREF TestHost::pixel(HWND top, int x, int y) {
    cairo_surface_t* surface = render(top);
    // RGB() leaves the top byte zero, so the value returned here cannot be mistaken for a colour.
    if (!surface || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return 0xFFFFFFFF;
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const auto value = reinterpret_cast<const std::uint32_t*>(row)[x];
    // The surface keeps red in the higher bits and COLORREF keeps it in the lowest: 0x112233 in
    // the surface becomes 0x332211.
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

std::vector<std::uint32_t> TestHost::pixels(HWND top) {
    std::vector<std::uint32_t> all;
    cairo_surface_t* surface = render(top);
    if (!surface)
        return all;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        // The stride counts bytes and may include padding, so just width pixels are copied from
        // each row.
        all.insert(all.end(), row, row + width);
    }
    return all;
}

bool TestHost::isNativeVisible(HWND top) const {
    auto it = m_natives.find(top);
    return it != m_natives.end() && it->second.visible;
}

HCURSOR TestHost::cursorOf(HWND top) const {
    auto it = m_natives.find(top);
    return it != m_natives.end() ? it->second.cursor : nullptr;
}

const TestHost::Native* TestHost::native(HWND top) const {
    auto it = m_natives.find(top);
    return it != m_natives.end() ? &it->second : nullptr;
}

void TestHost::resizeSurface(Native& native) {
    if (native.surface)
        cairo_surface_destroy(native.surface);
    // An empty window still gets a surface of 1 by 1. The old surface is gone by now, so a pointer
    // from render() holds only until the window's next change of size.
    native.surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, std::max(native.rect.Width(), 1), std::max(native.rect.Height(), 1));
}

void TestHost::createNative(HWND top, const CRect& screenRect, DWORD, DWORD, HWND owner) {
    Native& native = m_natives[top];
    native.rect = screenRect;
    native.owner = owner;
    resizeSurface(native);
    m_zOrder.push_back(top);
}

void TestHost::destroyNative(HWND top) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    const HWND owner = it->second.owner;
    if (it->second.surface)
        cairo_surface_destroy(it->second.surface);
    m_natives.erase(it);
    m_zOrder.erase(std::remove(m_zOrder.begin(), m_zOrder.end(), top), m_zOrder.end());
    if (m_grab == top)
        m_grab = nullptr;
    if (m_active == top) {
        // Cleared before the owner is activated, or activateNative would send a deactivation to
        // the window just destroyed.
        m_active = nullptr;
        if (isNativeVisible(owner))
            activateNative(owner);
    }
}

void TestHost::showNative(HWND top, bool show, bool activate) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    it->second.visible = show;
    if (show) {
        // Showing a window brings it to the front, even if it was visible already.
        m_zOrder.erase(std::remove(m_zOrder.begin(), m_zOrder.end(), top), m_zOrder.end());
        m_zOrder.push_back(top);
        if (activate)
            activateNative(top);
        return;
    }
    if (m_active == top) {
        // Read before inputActivate, whose handlers may destroy this window and its entry.
        const HWND owner = it->second.owner;
        m_active = nullptr;
        inputActivate(top, false);
        if (isNativeVisible(owner))
            activateNative(owner);
    }
}

void TestHost::moveNative(HWND top, const CRect& screenRect) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    const bool resized = it->second.rect.Size() != screenRect.Size();
    it->second.rect = screenRect;
    // A plain move keeps the surface and what is painted on it.
    if (resized)
        resizeSurface(it->second);
}

void TestHost::setNativeTitle(HWND top, const std::string& title) {
    if (auto it = m_natives.find(top); it != m_natives.end())
        it->second.title = title;
}

void TestHost::setNativeIcon(HWND top, const std::string& picturePath) {
    if (auto it = m_natives.find(top); it != m_natives.end())
        it->second.iconPicture = picturePath;
}

void TestHost::setNativeEnabled(HWND top, bool enabled) {
    if (auto it = m_natives.find(top); it != m_natives.end())
        it->second.enabled = enabled;
}

void TestHost::activateNative(HWND top) {
    if (m_active == top || !m_natives.count(top))
        return;
    const HWND previous = m_active;
    m_active = top;
    if (previous)
        inputActivate(previous, false);
    // The handler of the deactivation may have activated another window. That call has then done
    // its own announcing, and top must not be told that it is active.
    if (m_active == top)
        inputActivate(top, true);
}

// Nothing is noted here, since painting happens when render() is called.
void TestHost::invalidateNative(HWND, const CRect&) {}

void TestHost::updateNative(HWND top) {
    render(top);
}

void TestHost::setCursor(HWND top, HCURSOR cursor) {
    if (auto it = m_natives.find(top); it != m_natives.end())
        it->second.cursor = cursor;
}

void TestHost::grabPointer(HWND top, bool grab) {
    // A new grab replaces the old one, while a release counts only from the current holder, so a
    // late release does not end another window's grab.
    if (grab)
        m_grab = top;
    else if (m_grab == top)
        m_grab = nullptr;
}

} // namespace platform::testhost
