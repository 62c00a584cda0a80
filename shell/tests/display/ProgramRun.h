#pragma once

// Running the real programs on the test's desktop: spawning with an argument vector,
// waiting with a limit, reading their files and finding their windows, over the shared
// display-test library.

#include <gtest/gtest.h>

#include "core/base/Registry.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/display/Desktop.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace programrun {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::display::Desktop;
using testsupport::display::fileText;
using testsupport::display::Milliseconds;
using testsupport::display::Point;
using testsupport::display::Rect;
using testsupport::display::Screenshot;
using testsupport::display::spawnProcess;
using testsupport::display::TextLayout;
using testsupport::display::WindowId;

// The one desktop all display tests of the program share.
inline Desktop& desktop() {
    static Desktop shared;
    return shared;
}

// The programs a test started that are still running when it ends (a failed assertion
// leaves them) are ended with it, so that their windows do not stand in the next test's way.
class Leftovers {
public:
    ~Leftovers() {
        for (const pid_t pid : pids_)
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
    }
    void add(pid_t pid) { pids_.push_back(pid); }

private:
    std::vector<pid_t> pids_;
};

// Starts a program with an argument vector; stdout and stderr go to the files given.
inline pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                   const fs::path& out, const fs::path& err) {
    static Leftovers leftovers;
    const pid_t pid = spawnProcess(arguments, env, out, err);
    if (pid > 0)
        leftovers.add(pid);
    return pid;
}

inline std::vector<std::string> currentEnvironment(const std::string& without = {}) {
    return testsupport::display::currentEnvironment(
        without.empty() ? std::vector<std::string>{} : std::vector<std::string>{without});
}

// The exit code, or -1 when the process did not end in time (it is then killed).
inline int waitForExit(pid_t pid, int limitMs) {
    return testsupport::display::waitForExit(pid, Milliseconds(limitMs));
}

inline std::string readText(const fs::path& path) {
    return fileText(path);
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
    return desktop().closeWindow(window);
}

// The first visible top-level whose whole title is name, waiting up to limitSeconds; 0 when
// none came. The program's main window becomes the desktop's origin: the tests click and
// read the screen in its client coordinates, whatever frame the window manager gave it.
inline unsigned long findWindow(const std::string& name, int limitSeconds, const fs::path&) {
    const unsigned long found = desktop().findWindow(name, std::chrono::seconds(limitSeconds));
    desktop().followMainWindow(found);
    return found;
}

// Runs a program to its end; its exit code, -1 when it did not end in time.
inline int runToEnd(const std::vector<std::string>& arguments, const fs::path& folder,
                    int limitMs = 20000) {
    const pid_t child =
        spawn(arguments, currentEnvironment(), folder / "run-out.txt", folder / "run-err.txt");
    return child > 0 ? waitForExit(child, limitMs) : -1;
}

} // namespace programrun
