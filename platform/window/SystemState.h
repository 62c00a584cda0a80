#pragma once

// The layer's user-interface-thread state, shared by its implementation files.

#include "platform/window/WindowData.h"
#include "platform/window/WindowSystem.h"

#include <deque>
#include <mutex>
#include <vector>

namespace platform::window::detail {

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    std::int64_t due = 0;
};

struct Posted {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    PayloadDeleter deleter;
};

struct MouseTracking {
    HWND hwnd = nullptr;
    DWORD flags = 0;
    DWORD hoverTime = 0;
    CPoint hoverOrigin;
    std::int64_t hoverDue = -1;
};

struct LastClick {
    HWND hwnd = nullptr;
    MouseButton button = MouseButton::left;
    std::int64_t time = 0;
    CPoint screen;
    bool armed = false;
};

struct PaintContext {
    HWND hwnd = nullptr;
    cairo_t* cr = nullptr;
    CRect clip; // client coordinates
};

struct SystemState {
    Host* host = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND activeTop = nullptr;
    HWND underMouse = nullptr;
    HWND keyGrab = nullptr; // a popup menu takes the keys without taking the focus
    CWnd* mainWnd = nullptr;
    MouseTracking tracking;
    LastClick lastClick;
    CPoint cursor;
    unsigned keyState = 0;
    std::vector<Timer> timers;
    std::vector<HWND> topLevels;        // in creation order
    std::vector<MSG> current;           // messages being processed, for Default()
    std::vector<PaintContext> painting; // windows being painted
    std::vector<MSG> translatedChars;   // WM_CHAR that TranslateMessage made
    bool translated = false;
    double scale = 1.0;
};

SystemState& state();

// The queue of posted messages is the one piece touched from other threads.
std::mutex& postMutex();
std::deque<Posted>& postQueue();

LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The walk of PreTranslateMessage from the message's window up the parents and owners.
bool preTranslate(MSG& msg);
void deliverInput(MSG msg);
bool inDisabledSubtree(HWND hwnd);
bool isVisibleChain(HWND hwnd);
CPoint clientOriginOnScreen(HWND hwnd);
CPoint clientOriginInTop(HWND hwnd);
void rescheduleTimers();
void forgetWindow(HWND hwnd);
void invalidate(HWND hwnd, const CRect* clientRect);
void setFocusTo(HWND hwnd);
void setCaptureTo(HWND hwnd);
std::int64_t doubleClickTime();

} // namespace platform::window::detail
