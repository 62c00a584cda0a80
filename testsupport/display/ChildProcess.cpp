/*
 * Starts programs with posix_spawnp and polls for their end, so the caller's idle work can run
 * meanwhile. waitUntil() is the loop beneath the rest: waitForExit() gives it a non-blocking
 * waitpid, and runProcess() uses waitForExit() with an idle step that also empties the output
 * pipe. A process from spawnProcess() stays with the caller, who has to reap it, for instance with
 * waitForExit(); runProcess() reaps its own.
 */
#include "testsupport/display/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport::display {

namespace {

// The pointers lead into the strings' own buffers, so the vector must outlive their use and stay
// unchanged. The null at the end is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

void pause(const std::function<void()>& idle) {
    if (idle)
        idle();
    // With idle work the gap is short, so that an event loop run from it keeps up.
    std::this_thread::sleep_for(Milliseconds(idle ? 1 : 10));
}

} // namespace

std::vector<std::string> currentEnvironment(const std::vector<std::string>& without) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool dropped = false;
        // The "=" makes the whole name count: "HOME" drops HOME=/x but keeps HOMEPAGE=y.
        for (const std::string& name : without)
            dropped = dropped || text.rfind(name + "=", 0) == 0;
        if (!dropped)
            env.push_back(text);
    }
    return env;
}

pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::filesystem::path& out, const std::filesystem::path& err) {
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = env;
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child, so this process's own output stays where it was.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int waitForExit(pid_t pid, Milliseconds limit, const std::function<void()>& idle) {
    int status = 0;
    const bool ended =
        waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit, idle);
    if (!ended) {
        // SIGKILL cannot be caught, so the blocking wait is short; it also keeps a zombie from
        // staying behind.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    // Exit code 3 gives 3; death by SIGSEGV (11) gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProcessRun runProcess(const std::vector<std::string>& argv, Milliseconds limit,
                      const std::function<void()>& idle) {
    ProcessRun run;
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of the child; the copy that dup2 makes on descriptor 1
    // does not inherit the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;
    std::vector<std::string> args = argv;
    std::vector<char*> argp = pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without the parent's writing end, the pipe reaches end of file when the last writer in the
    // child has gone.
    close(pipeEnds[1]);
    if (failed) {
        close(pipeEnds[0]);
        return run;
    }
    // The output is read as it comes, so that a long one cannot fill the pipe and stall.
    const auto readSome = [&] {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        char buffer[4096];
        // A zero timeout keeps read() from blocking. At end of file poll still reports the pipe
        // and read gives 0, which ends the loop.
        while (poll(&ready, 1, 0) > 0) {
            const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            run.output.append(buffer, static_cast<std::size_t>(got));
        }
    };
    run.status = waitForExit(pid, limit, [&] {
        readSome();
        if (idle)
            idle();
    });
    // Collects what was written after the last check; for a quick program that may be everything.
    readSome();
    close(pipeEnds[0]);
    return run;
}

bool waitUntil(const std::function<bool()>& done, Milliseconds limit,
               const std::function<void()>& idle) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Asked before the clock is looked at, so done() runs at least once, and once more after the
    // last pause.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        pause(idle);
    }
    return true;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testsupport::display
