#pragma once

// The layer's record of one window, reached through the weak handle table. Internal to the
// window layer and its hosts.

#include "platform/window/Wnd.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform::window::detail {

struct TopLevelState {
    cairo_region_t* invalid = cairo_region_create();
    HWND lastFocus = nullptr;
    ~TopLevelState() { cairo_region_destroy(invalid); }
};

struct WindowData {
    HWND handle = nullptr;
    // The thread that made the window, the only one that may touch it.
    std::thread::id thread = std::this_thread::get_id();
    CWnd* object = nullptr;
    std::unique_ptr<CWnd> owned; // set for windows whose object the layer made
    HWND parent = nullptr;       // the parent of a child, the owner of a top-level window
    std::vector<HWND> children;  // back to front
    CRect rect;                  // child: parent's client coordinates; top-level: screen
    int id = 0;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool topLevel = false;
    bool destroying = false;
    CFont* font = nullptr;
    std::unique_ptr<TopLevelState> top;
};

// The handle table: the only place where window records are created and freed.
// Every access to a window goes through here; a debug build stops the program when another
// thread than the window's own touches it (a worker must post instead).
WindowData* lookup(HWND hwnd);
WindowData& allocate();
void release(HWND hwnd);
void releaseAll();

} // namespace platform::window::detail
