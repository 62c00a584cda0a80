#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Outside programs of the display tests, started with an argument vector and waited for
// with a limit, while the caller's own work (a GTK loop in the test process) goes on.
namespace testsupport::display {

using Milliseconds = std::chrono::milliseconds;

// This process's environment, without the variables named.
std::vector<std::string> currentEnvironment(const std::vector<std::string>& without = {});

// Starts argv[0] from PATH; its standard output and error go to the files. -1 on failure.
pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::filesystem::path& out, const std::filesystem::path& err);

// The exit code, 128 + the signal, or -1 when the process did not end in time (it is then
// killed). idle runs between the checks.
int waitForExit(pid_t pid, Milliseconds limit, const std::function<void()>& idle = {});

struct ProcessRun {
    int status = -1;
    std::string output;
};

// Runs argv to its end with its standard output read; its standard error is dropped.
ProcessRun runProcess(const std::vector<std::string>& argv, Milliseconds limit,
                      const std::function<void()>& idle = {});

// Calls done() until it holds or the limit passed, running idle (or sleeping a little)
// between the calls; whether it held.
bool waitUntil(const std::function<bool()>& done, Milliseconds limit,
               const std::function<void()>& idle = {});

std::string fileText(const std::filesystem::path& path);

} // namespace testsupport::display
