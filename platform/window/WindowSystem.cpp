#include "platform/window/SystemState.h"

#include "platform/window/Services.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::window {
namespace detail {

SystemState& state() {
    static SystemState instance;
    return instance;
}

std::mutex& postMutex() {
    static std::mutex mutex;
    return mutex;
}

std::deque<Posted>& postQueue() {
    static std::deque<Posted> queue;
    return queue;
}

LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowData* data = lookup(hwnd);
    if (!data || !data->object)
        return 0;
    return data->object->WindowProc(message, wParam, lParam);
}

bool preTranslate(MSG& msg) {
    // Owners count as parents here, so a dialog's keys reach its owner's frame unless the
    // dialog takes them itself.
    HWND current = msg.hwnd;
    while (WindowData* data = lookup(current)) {
        if (data->object && data->object->PreTranslateMessage(&msg))
            return true;
        current = data->parent;
    }
    return false;
}

void deliverInput(MSG msg) {
    state().translated = false;
    if (preTranslate(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

bool inDisabledSubtree(HWND hwnd) {
    for (WindowData* data = lookup(hwnd); data;) {
        if (data->style & WS_DISABLED)
            return true;
        if (data->topLevel)
            return false;
        data = lookup(data->parent);
    }
    return false;
}

bool isVisibleChain(HWND hwnd) {
    for (WindowData* data = lookup(hwnd); data;) {
        if (!(data->style & WS_VISIBLE))
            return false;
        if (data->topLevel)
            return true;
        data = lookup(data->parent);
    }
    return false;
}

CPoint clientOriginInTop(HWND hwnd) {
    CPoint origin;
    for (WindowData* data = lookup(hwnd); data && !data->topLevel; data = lookup(data->parent))
        origin.Offset(data->rect.left, data->rect.top);
    return origin;
}

CPoint clientOriginOnScreen(HWND hwnd) {
    CPoint origin = clientOriginInTop(hwnd);
    if (WindowData* top = lookup(topLevelOf(hwnd)))
        origin.Offset(top->rect.left, top->rect.top);
    return origin;
}

void rescheduleTimers() {
    if (state().host)
        state().host->wakeForTimer(nextTimerDue());
}

std::int64_t doubleClickTime() {
    return 500;
}

} // namespace detail

using namespace detail;

void installHost(Host* newHost) {
    SystemState& s = state();
    // Windows of an earlier host are dropped without messages: their peers are gone.
    releaseAll();
    std::deque<Posted> dropped;
    {
        std::lock_guard lock(postMutex());
        dropped.swap(postQueue());
    }
    // Their windows are gone; the payloads still belong to the posts.
    for (Posted& posted : dropped)
        if (posted.deleter)
            posted.deleter(posted.wParam, posted.lParam);
    const double scale = s.scale;
    std::lock_guard lock(postMutex()); // other threads read the host when they post
    s = SystemState{};
    s.scale = scale;
    s.host = newHost;
}

Host* host() {
    return state().host;
}

BOOL postMessageWithDeleter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            PayloadDeleter deleter) {
    Host* target = nullptr;
    {
        std::lock_guard lock(postMutex());
        postQueue().push_back({hwnd, message, wParam, lParam, std::move(deleter)});
        target = state().host;
    }
    if (target)
        target->wakeForPosts();
    return TRUE;
}

void deliverPosted() {
    // Messages posted while delivering wait for the next round, keeping each round finite.
    std::deque<Posted> batch;
    {
        std::lock_guard lock(postMutex());
        batch.swap(postQueue());
    }
    while (!batch.empty()) {
        Posted posted = std::move(batch.front());
        batch.pop_front();
        WindowData* data = lookup(posted.hwnd);
        if (!data || data->destroying || !data->object) {
            if (posted.deleter)
                posted.deleter(posted.wParam, posted.lParam);
            continue;
        }
        MSG msg;
        msg.hwnd = posted.hwnd;
        msg.message = posted.message;
        msg.wParam = posted.wParam;
        msg.lParam = posted.lParam;
        if (!preTranslate(msg))
            DispatchMessage(&msg);
    }
}

std::int64_t nowMs() {
    if (auto& clock = services().clock)
        return clock->nowMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t nextTimerDue() {
    SystemState& s = state();
    std::int64_t due = s.tracking.hoverDue;
    for (const Timer& timer : s.timers) {
        if (due < 0 || timer.due < due)
            due = timer.due;
    }
    return due;
}

void fireDueTimers() {
    SystemState& s = state();
    const std::int64_t now = nowMs();
    if (s.tracking.hoverDue >= 0 && s.tracking.hoverDue <= now) {
        MouseTracking tracking = s.tracking;
        s.tracking.hoverDue = -1;
        s.tracking.flags &= ~TME_HOVER;
        if (!s.tracking.flags)
            s.tracking.hwnd = nullptr;
        if (IsWindow(tracking.hwnd)) {
            CPoint point = s.cursor - clientOriginOnScreen(tracking.hwnd);
            unsigned keys = 0;
            if (s.keyState & kShift)
                keys |= MK_SHIFT;
            if (s.keyState & kControl)
                keys |= MK_CONTROL;
            if (s.keyState & kLeftButton)
                keys |= MK_LBUTTON;
            send(tracking.hwnd, WM_MOUSEHOVER, keys, MAKELPARAM(point.x, point.y));
        }
    }
    // Fire in due order; each timer at most once per round even when its handler nests.
    std::vector<std::pair<HWND, UINT_PTR>> due;
    std::vector<Timer> sorted = s.timers;
    std::sort(sorted.begin(), sorted.end(),
              [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (const Timer& timer : sorted) {
        if (timer.due <= now)
            due.emplace_back(timer.hwnd, timer.id);
    }
    for (auto& [hwnd, id] : due) {
        auto it = std::find_if(s.timers.begin(), s.timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it == s.timers.end() || it->due > now)
            continue;
        it->due = now + std::max<UINT>(it->interval, 1);
        MSG msg;
        msg.hwnd = hwnd;
        msg.message = WM_TIMER;
        msg.wParam = id;
        if (!preTranslate(msg))
            DispatchMessage(&msg);
    }
    rescheduleTimers();
}

void setKeyboardGrab(HWND hwnd) {
    state().keyGrab = hwnd;
}

void runModalLoop(const std::function<bool()>& done) {
    if (Host* h = state().host)
        h->runLoop([&] { return !done(); });
}

bool isTopLevel(HWND hwnd) {
    WindowData* data = lookup(hwnd);
    return data && data->topLevel;
}

HWND topLevelOf(HWND hwnd) {
    WindowData* data = lookup(hwnd);
    while (data && !data->topLevel)
        data = lookup(data->parent);
    return data ? data->handle : nullptr;
}

std::vector<HWND> topLevelWindows() {
    return state().topLevels;
}

CRect windowRectInTopLevel(HWND hwnd) {
    WindowData* data = lookup(hwnd);
    if (!data)
        return {};
    if (data->topLevel)
        return CRect(0, 0, data->rect.Width(), data->rect.Height());
    CPoint origin = clientOriginInTop(data->parent);
    CRect rect = data->rect;
    rect.OffsetRect(origin);
    return rect;
}

HWND windowFromPoint(HWND top, CPoint point) {
    WindowData* data = lookup(top);
    if (!data || !(data->style & WS_VISIBLE))
        return nullptr;
    HWND found = top;
    CPoint local = point;
    for (;;) {
        HWND next = nullptr;
        for (auto it = data->children.rbegin(); it != data->children.rend(); ++it) {
            WindowData* child = lookup(*it);
            if (child && (child->style & WS_VISIBLE) && child->rect.PtInRect(local)) {
                next = *it;
                break;
            }
        }
        if (!next)
            return found;
        data = lookup(next);
        local.Offset(-data->rect.left, -data->rect.top);
        found = next;
    }
}

void broadcastDisplayChange() {
    const CRect bounds = primaryMonitor().bounds;
    for (HWND top : state().topLevels) {
        if (IsWindow(top))
            send(top, WM_DISPLAYCHANGE, 32, MAKELPARAM(bounds.Width(), bounds.Height()));
    }
}

double dialogBaseUnitX() {
    return 6.0 * state().scale;
}
double dialogBaseUnitY() {
    return 13.0 * state().scale;
}
void setDisplayScale(double scale) {
    state().scale = scale > 0 ? scale : 1.0;
}
double displayScale() {
    return state().scale;
}

Services& services() {
    static Services installed;
    return installed;
}

void installServices(Services installed) {
    services() = std::move(installed);
}

MonitorInfo primaryMonitor() {
    if (auto& monitors = services().monitors) {
        for (const MonitorInfo& monitor : monitors->list()) {
            if (monitor.primary)
                return monitor;
        }
        auto all = monitors->list();
        if (!all.empty())
            return all.front();
    }
    MonitorInfo fallback;
    fallback.bounds = fallback.workArea = CRect(0, 0, 1920, 1080);
    fallback.primary = true;
    return fallback;
}

} // namespace platform::window
