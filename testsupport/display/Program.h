#pragma once

#include "testsupport/display/Desktop.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport::display {

// Every member has its own initializer, so that a designated initializer may name any of them.
struct ProgramSetup {
    std::vector<std::string> arguments = {};
    // Values of the program's settings (its key path), written before it starts.
    std::vector<std::pair<std::string, std::string>> settings = {};
    // Unless true, the settings say that the welcome page was shown, as after a first start.
    bool firstRun = false;
    // "NAME=value" entries added to (or replacing those of) the environment.
    std::vector<std::string> environment = {};
};

// A program started on the desktop with a fresh home of its own below folder: home/ (with
// Documents), config/ (its settings), data/ (its program data), cache/. Its standard output
// and error go to out.txt and err.txt there. It is killed when still running at the end.
class Program {
public:
    Program(Desktop& desktop, std::filesystem::path folder, const std::filesystem::path& executable,
            ProgramSetup setup = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path home() const { return folder_ / "home"; }
    std::filesystem::path configHome() const { return folder_ / "config"; }
    std::filesystem::path dataHome() const { return folder_ / "data"; }
    std::filesystem::path settingsFile() const;
    std::string output() const;
    std::string errors() const;
    // No sanitizer report in its errors.
    bool clean() const;

    // A visible top-level of the program with that whole title. When it is the program's main
    // window (Desktop::mainWindow), the desktop's origin moves to its client corner.
    WindowId window(const std::string& title, Milliseconds limit = 20s) const;
    std::vector<WindowId> windows() const;
    // A top-level of the program that is not in before (from windows()).
    WindowId newWindow(const std::vector<WindowId>& before, Milliseconds limit = 10s) const;

    // The exit code; -1 when it did not end in time (it is then killed).
    int waitForExit(Milliseconds limit = 20s);
    // Closes the window as the window manager's close button does, then waits for the end.
    int close(WindowId window, Milliseconds limit = 20s);
    bool running() const;

private:
    Desktop& desktop_;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

// The environment entries of a fresh home below folder, as Program sets them.
std::vector<std::string> freshHomeEnvironment(const std::filesystem::path& folder);

} // namespace testsupport::display
