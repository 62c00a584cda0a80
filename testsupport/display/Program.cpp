/*
 * Prepares a private home below the folder, writes the settings there, and only then starts the
 * program with an environment pointing at that home. Window lookups go through the shared desktop,
 * filtered by the process id. That id also carries the program's state: it is positive from a
 * successful start until waitForExit() has taken the exit code, and -1 afterwards.
 */
#include "testsupport/display/Program.h"

#include "core/base/Registry.h"
#include "platform/settings/SettingsStore.h"

#include <signal.h>
#include <sys/wait.h>

namespace testsupport::display {

namespace fs = std::filesystem;

namespace {

// "HOME=/tmp/a" gives "HOME"; an entry without '=' is returned whole.
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

std::vector<std::string> freshHomeEnvironment(const fs::path& folder) {
    return {"HOME=" + (folder / "home").string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
            "XDG_DATA_HOME=" + (folder / "data").string(),
            "XDG_CACHE_HOME=" + (folder / "cache").string()};
}

Program::Program(Desktop& desktop, fs::path folder, const fs::path& executable, ProgramSetup setup)
    : desktop_(desktop), folder_(std::move(folder)) {
    fs::create_directories(home() / "Documents");
    fs::create_directories(configHome());
    fs::create_directories(dataHome());
    fs::create_directories(folder_ / "cache");
    {
        // The inner block ends the store's life before the program is spawned. The test's own
        // settings are written after MsgHelp.
        platform::settings::Store settings(settingsFile());
        if (!setup.firstRun)
            settings.write(kRegistryKeyPath, "MsgHelp", "1");
        for (const auto& [key, value] : setup.settings)
            settings.write(kRegistryKeyPath, key, value);
    }
    std::vector<std::string> added = freshHomeEnvironment(folder_);
    added.insert(added.end(), setup.environment.begin(), setup.environment.end());
    // The names of all added entries are passed on so that the inherited values give way to the
    // new ones.
    std::vector<std::string> replaced;
    for (const std::string& entry : added)
        replaced.push_back(nameOf(entry));
    std::vector<std::string> env = currentEnvironment(replaced);
    env.insert(env.end(), added.begin(), added.end());
    std::vector<std::string> argv = {executable.string()};
    argv.insert(argv.end(), setup.arguments.begin(), setup.arguments.end());
    pid_ = spawnProcess(argv, env, folder_ / "out.txt", folder_ / "err.txt");
}

Program::~Program() {
    if (running()) {
        // SIGKILL cannot be caught, so the waitpid() after it returns soon and leaves no zombie
        // behind.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

fs::path Program::settingsFile() const {
    return configHome() / "tavrinoch" / "orven-studio-7.conf";
}

std::string Program::output() const {
    return fileText(folder_ / "out.txt");
}
std::string Program::errors() const {
    return fileText(folder_ / "err.txt");
}
bool Program::clean() const {
    return errors().find("Sanitizer") == std::string::npos;
}

WindowId Program::window(const std::string& title, Milliseconds limit) const {
    // The process id keeps a window of the same title in another program from matching.
    const WindowId found = started() ? desktop_.findWindow(title, limit, pid_) : 0;
    desktop_.followMainWindow(found);
    return found;
}

std::vector<WindowId> Program::windows() const {
    std::vector<WindowId> mine;
    for (WindowId window : desktop_.topLevels())
        if (desktop_.processOf(window) == pid_)
            mine.push_back(window);
    return mine;
}

WindowId Program::newWindow(const std::vector<WindowId>& before, Milliseconds limit) const {
    return started() ? desktop_.newWindow(before, pid_, limit) : 0;
}

int Program::waitForExit(Milliseconds limit) {
    if (!started())
        return -1;
    // The qualified name is needed because the member of the same name hides the free function.
    const int code = testsupport::display::waitForExit(pid_, limit, desktop_.idle());
    // From here on started() and running() are false, so the destructor cannot signal a process
    // that has since been given the same id.
    pid_ = -1;
    return code;
}

int Program::close(WindowId window, Milliseconds limit) {
    // When the close request fails, -1 comes back at once and the program is left running.
    return desktop_.closeWindow(window) ? waitForExit(limit) : -1;
}

bool Program::running() const {
    // WNOWAIT leaves an ended program to waitForExit, which reads its code.
    siginfo_t info{};
    // With WNOHANG, waitid() also returns 0 when the child has not ended; si_pid then stays 0,
    // which is what tells the two cases apart.
    return pid_ > 0 &&
           waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

} // namespace testsupport::display
