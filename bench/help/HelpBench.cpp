// Times the studio as a user meets it on the X server: from starting the process until the
// main window is visible (as `xdotool search --sync --onlyvisible` finds it, and as a watch
// of the window tree every 2 ms finds it), from a click on
// the toolbar's Help until the help window shows the index page, and from a click on the
// Support menu's Shortcut Keys until the help window shows that page.
// orven-help-bench [RUNS] [--startup-only], beside OrvenStudio, on the display of $DISPLAY.
#include "core/base/Registry.h"
#include "core/base/TempFolder.h"
#include "platform/settings/SettingsStore.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Toolbar places at scale 1 (the toolbar's button widths from its labels).
constexpr int kHelpButtonX = 659, kSupportButtonX = 702, kToolbarY = 30;
constexpr int kShortcutKeysX = 760, kShortcutKeysY = 147;
constexpr int kBarHeight = 48;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& env) {
    std::vector<std::string> args = arguments, envs = env;
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        env.emplace_back(*entry);
    return env;
}

bool run(const std::vector<std::string>& arguments) {
    const pid_t pid = spawn(arguments, currentEnvironment());
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void click(int x, int y) {
    run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

Window findNamed(Display* display, Window under, const std::string& name) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        char* title = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && XFetchName(display, children[i], &title) &&
            title) {
            if (name == title)
                found = children[i];
            XFree(title);
        }
        if (!found)
            found = findNamed(display, children[i], name);
    }
    if (children)
        XFree(children);
    return found;
}

// The help window's page as packed RGB, or nothing while the window is not there.
std::optional<std::vector<unsigned>> helpPage(Display* display) {
    const Window help = findNamed(display, DefaultRootWindow(display), "ORVEN Help");
    XWindowAttributes attributes;
    if (!help || !XGetWindowAttributes(display, help, &attributes) ||
        attributes.height <= kBarHeight)
        return std::nullopt;
    XImage* image = XGetImage(display, help, 0, kBarHeight, attributes.width,
                              attributes.height - kBarHeight, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    std::vector<unsigned> pixels;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            pixels.push_back(static_cast<unsigned>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

// A help page is shown once its heading's accent line is drawn.
bool showsAPage(const std::vector<unsigned>& pixels) {
    return std::count(pixels.begin(), pixels.end(), 0xFF9600u) > 100;
}

double waitFor(Clock::time_point start, const std::function<bool()>& done, double limitMs) {
    while (!done()) {
        if (msSince(start) > limitMs)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return msSince(start);
}

struct Figures {
    std::vector<double> startup, startupFine, firstPage, laterTopic;
};

constexpr const char* kMainTitle = "Untitled - ORVEN Studio";

void print(const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty() || values.front() < 0) {
        std::printf("%-34s failed\n", name);
        return;
    }
    std::printf("%-34s %7.0f ms median, %7.0f - %7.0f ms\n", name, values[values.size() / 2],
                values.front(), values.back());
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Start-up alone, also for a studio without the help window.
    const bool startupOnly = argc > 2 && std::string(argv[2]) == "--startup-only";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "needs an X display\n");
        return 1;
    }
    const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "OrvenStudio";
    const CTempFolder scratchFolder("orven-help-bench-");
    const fs::path& scratch = scratchFolder.path();
    if (scratch.empty()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    Figures figures;
    for (int i = 0; i < runs; ++i) {
        scratchFolder.empty();
        platform::settings::Store(scratch / "config" / "tavrinoch" / "orven-studio-7.conf")
            .write(kRegistryKeyPath, "MsgHelp", "1");
        std::vector<std::string> env = currentEnvironment();
        std::erase_if(env, [](const std::string& e) {
            return e.rfind("XDG_CONFIG_HOME=", 0) == 0 || e.rfind("XDG_DATA_HOME=", 0) == 0;
        });
        env.push_back("XDG_CONFIG_HOME=" + (scratch / "config").string());
        env.push_back("XDG_DATA_HOME=" + (scratch / "data").string());

        const auto started = Clock::now();
        const pid_t studio = spawn({program.string()}, env);
        if (studio <= 0)
            return 1;
        // xdotool looks every half second; the window itself is watched every 2 ms.
        figures.startupFine.push_back(waitFor(
            started,
            [&] { return findNamed(display, DefaultRootWindow(display), kMainTitle) != 0; },
            20000));
        run({"xdotool", "search", "--sync", "--onlyvisible", "--name",
             "^Untitled - ORVEN Studio$"});
        figures.startup.push_back(msSince(started));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (startupOnly) {
            kill(studio, SIGTERM);
            waitpid(studio, nullptr, 0);
            continue;
        }

        const auto helpClicked = Clock::now();
        click(kHelpButtonX, kToolbarY);
        std::vector<unsigned> index;
        figures.firstPage.push_back(waitFor(
            helpClicked,
            [&] {
                auto page = helpPage(display);
                if (page && showsAPage(*page))
                    index = std::move(*page);
                return !index.empty();
            },
            20000));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        index = helpPage(display).value_or(index);

        click(kSupportButtonX, kToolbarY);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto topicClicked = Clock::now();
        click(kShortcutKeysX, kShortcutKeysY);
        figures.laterTopic.push_back(waitFor(
            topicClicked,
            [&] {
                auto page = helpPage(display);
                if (!page || page->size() != index.size() || !showsAPage(*page))
                    return false;
                std::size_t changed = 0;
                for (std::size_t k = 0; k < page->size(); ++k)
                    changed += (*page)[k] != index[k];
                return changed > page->size() / 50;
            },
            20000));

        kill(studio, SIGTERM);
        int status = 0;
        waitpid(studio, &status, 0);
    }
    XCloseDisplay(display);
    print("start-up to the main window", figures.startup);
    print("  the same, watched every 2 ms", figures.startupFine);
    if (!startupOnly) {
        print("Help click to the index page", figures.firstPage);
        print("Shortcut Keys click to its page", figures.laterTopic);
    }
    return 0;
}
