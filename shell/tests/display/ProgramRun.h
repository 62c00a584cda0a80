#pragma once

// Running the real programs on the test's X server: spawning with an argument vector,
// waiting with a limit, reading their files and talking to their windows.

// Before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "core/base/Registry.h"
#include "platform/settings/SettingsStore.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace programrun {

namespace fs = std::filesystem;

// Starts a program with an argument vector; stdout and stderr go to the files given.
inline pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                   const fs::path& out, const fs::path& err) {
    std::vector<std::string> all = arguments;
    std::vector<char*> argv;
    for (auto& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = env;
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

inline std::vector<std::string> currentEnvironment(const std::string& without = {}) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (without.empty() || text.rfind(without + "=", 0) != 0)
            env.push_back(text);
    }
    return env;
}

// The exit code, or -1 when the process did not end in time (it is then killed).
inline int waitForExit(pid_t pid, int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines of the usage log in a program-data folder under dataHome that carry text.
inline int countUsageLines(const fs::path& dataHome, const std::string& text) {
    std::ifstream in(dataHome / "Tavrinoch" / "Orven Studio" / "Orven.log");
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The environment with the program's data in a folder of this test.
inline std::vector<std::string> programEnvironment(const fs::path& dataHome,
                                                   const std::string& without = {}) {
    std::vector<std::string> env = currentEnvironment(without);
    std::erase_if(env,
                  [](const std::string& entry) { return entry.rfind("XDG_DATA_HOME=", 0) == 0; });
    env.push_back("XDG_DATA_HOME=" + dataHome.string());
    return env;
}

// The program's settings in a folder of the test's own, configHome, instead of the shared
// one; unless firstRun they say that the welcome page was shown, as after a first start.
inline void usePrivateSettings(std::vector<std::string>& env, const fs::path& configHome,
                               bool firstRun = false) {
    std::erase_if(env,
                  [](const std::string& entry) { return entry.rfind("XDG_CONFIG_HOME=", 0) == 0; });
    env.push_back("XDG_CONFIG_HOME=" + configHome.string());
    if (!firstRun)
        platform::settings::Store(configHome / "tavrinoch" / "orven-studio-7.conf")
            .write(kRegistryKeyPath, "MsgHelp", "1");
}

// Asks the window to close as a window manager does.
inline bool sendDeleteWindow(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

// The first visible window whose whole name is name, waiting up to limitSeconds; 0 when
// none came. Files of the search go into folder. A search fails at once when a window it
// looks at goes away meanwhile (the splash at start-up), so it is tried again until the end.
inline unsigned long findWindow(const std::string& name, int limitSeconds, const fs::path& folder) {
    const fs::path found = folder / "found-window.txt";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::seconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return 0;
        const pid_t search = spawn({"timeout", std::to_string(left), "xdotool", "search", "--sync",
                                    "--onlyvisible", "--name", "^" + name + "$"},
                                   currentEnvironment(), found, folder / "found-window-err.txt");
        if (search > 0 && waitForExit(search, static_cast<int>(left + 5) * 1000) == 0) {
            const std::string text = readText(found);
            if (!text.empty())
                return std::stoul(text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Runs a program to its end; its exit code, -1 when it did not end in time.
inline int runToEnd(const std::vector<std::string>& arguments, const fs::path& folder,
                    int limitMs = 20000) {
    const pid_t child =
        spawn(arguments, currentEnvironment(), folder / "run-out.txt", folder / "run-err.txt");
    return child > 0 ? waitForExit(child, limitMs) : -1;
}

} // namespace programrun
