#pragma once

// The program's screen on the test's desktop: input, screenshots and its windows by their
// titles, over the shared display-test library.

#include "shell/tests/display/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace programrun {

namespace fs = std::filesystem;

using Shot = Screenshot;
using Geometry = Rect;

// Runs xdotool with its arguments; true when it ended with code 0.
inline bool xdotool(const fs::path&, const std::vector<std::string>& arguments) {
    return desktop().xdotool(arguments);
}

inline Shot grab(const fs::path&) {
    return desktop().grab();
}

// xdotool steps (keys, typing) once the window has the keyboard, as the window manager or a
// click gave it; false when it did not get it.
inline bool sendTo(unsigned long window, const std::vector<std::string>& steps) {
    return desktop().waitForFocus(window) && desktop().xdotool(steps);
}

// Grabs until the screen passes the check (the program repaints on its own time).
inline Shot grabWhen(const fs::path&, const std::function<bool(const Shot&)>& check) {
    return desktop().grabWhen(check);
}

// The program's message boxes carry its name; the box's own title is drawn inside.
inline constexpr const char* kBoxTitle = "ORVEN Studio";

// A visible window of that whole title, within the time limit.
inline bool windowAppears(const fs::path& folder, const std::string& title) {
    return findWindow(title, 10, folder) != 0;
}

// Whether a window of that whole title shows now.
inline bool windowShown(const std::string& title) {
    return desktop().findWindow(title, Milliseconds(0)) != 0;
}

// One of the program's message boxes, once the window manager gave it the keyboard: keys
// sent before go to the window beneath it.
inline unsigned long boxAppears(const fs::path&) {
    const unsigned long box = desktop().findWindow(kBoxTitle);
    return box && desktop().waitForFocus(box) ? box : 0;
}

inline bool windowGoes(const fs::path&, const std::string& title) {
    return desktop().titleGoes(title);
}

// Where a top-level window's inside is on the screen.
inline Geometry windowGeometry(const fs::path&, unsigned long window) {
    return desktop().geometry(window);
}

} // namespace programrun
