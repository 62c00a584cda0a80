#pragma once

// The program's screen under the test's X server: xdotool, screenshots of the whole screen
// and waiting for windows by their titles.

#include "shell/tests/display/ProgramRun.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace programrun {

namespace fs = std::filesystem;

// Runs xdotool with its arguments; true when it ended with code 0.
inline bool xdotool(const fs::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const pid_t tool =
        spawn(all, currentEnvironment(), folder / "xdotool.txt", folder / "xdotool-err.txt");
    return tool > 0 && waitForExit(tool, 10000) == 0;
}

// One screenshot of the whole X screen, 1920 x 1080 RGB.
struct Shot {
    std::string pixels;

    struct Rgb {
        int r, g, b;
        bool operator==(const Rgb&) const = default;
    };
    Rgb at(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * 1920 + x);
        return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
                static_cast<unsigned char>(pixels[i + 2])};
    }
    bool valid() const { return pixels.size() == std::size_t{1920} * 1080 * 3; }
    bool accent(int x, int y) const { return at(x, y) == Rgb{255, 150, 0}; }
    bool grey(int x, int y, int level) const { return at(x, y) == Rgb{level, level, level}; }
    // The accent and the shades drawn from it (text, translucent marker, meters).
    bool orangeish(int x, int y) const {
        const Rgb c = at(x, y);
        return c.r >= 120 && c.r - c.b >= 100 && c.g < c.r && c.g > c.b;
    }
    int countOrange(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                n += orangeish(x, y);
        return n;
    }
    // The columns in [left, right] on row y whose pixel passes the test.
    template <class Test> std::pair<int, int> span(int left, int right, int y, Test test) const {
        int first = -1, last = -1;
        for (int x = left; x <= right; ++x) {
            if (test(x, y)) {
                if (first == -1)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }
};

inline Shot grab(const fs::path& folder) {
    const fs::path raw = folder / "screen.rgb";
    const pid_t grabber = spawn({"ffmpeg", "-y", "-loglevel", "error", "-f", "x11grab",
                                 "-draw_mouse", "0", "-i", std::getenv("DISPLAY"), "-frames:v", "1",
                                 "-f", "rawvideo", "-pix_fmt", "rgb24", raw.string()},
                                currentEnvironment(), folder / "grab.txt", folder / "grab-err.txt");
    if (grabber <= 0 || waitForExit(grabber, 20000) != 0)
        return {};
    return {readText(raw)};
}

// Grabs until the screen passes the check (the program repaints on its own time).
inline Shot grabWhen(const fs::path& folder, const std::function<bool(const Shot&)>& check) {
    Shot screen;
    for (int attempt = 0; attempt < 40; ++attempt) {
        screen = grab(folder);
        if (screen.valid() && check(screen))
            return screen;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return screen;
}

// The program's message boxes carry its name; the box's own title is drawn inside.
inline constexpr const char* kBoxTitle = "^ORVEN Studio$";

// A visible window whose title matches, within the time limit.
inline bool windowAppears(const fs::path& folder, const std::string& title) {
    return xdotool(folder, {"search", "--sync", "--onlyvisible", "--name", title});
}

// One of the program's message boxes, once it has the keyboard: a box is mapped before the
// server gives it the focus, and keys sent in between go to the window beneath it.
inline bool boxAppears(const fs::path& folder) {
    if (!windowAppears(folder, kBoxTitle))
        return false;
    const std::string found = readText(folder / "xdotool.txt");
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (xdotool(folder, {"getwindowfocus"})) {
            std::istringstream focus(readText(folder / "xdotool.txt"));
            std::string id;
            focus >> id;
            std::istringstream ids(found);
            for (std::string line; std::getline(ids, line);)
                if (!id.empty() && line == id)
                    return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

inline bool windowGoes(const fs::path& folder, const std::string& title) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (!xdotool(folder, {"search", "--onlyvisible", "--name", title}))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a top-level window is on the screen, from xdotool's shell-style answer.
inline Geometry windowGeometry(const fs::path& folder, unsigned long window) {
    Geometry g;
    if (!xdotool(folder, {"getwindowgeometry", "--shell", std::to_string(window)}))
        return g;
    std::istringstream lines(readText(folder / "xdotool.txt"));
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
            g.x = value;
        else if (key == "Y")
            g.y = value;
        else if (key == "WIDTH")
            g.width = value;
        else if (key == "HEIGHT")
            g.height = value;
    }
    return g;
}

} // namespace programrun
