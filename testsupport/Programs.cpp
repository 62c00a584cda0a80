/*
 * Starts outside programs, waits for them and hands back their exit status or output. runProgram
 * passes its arguments directly to the program, while the other functions build on runCommand and
 * so go through the shell.
 */
#include "testsupport/Programs.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

extern char** environ;

namespace testsupport {

int runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawnp finds the end of the arguments by this null pointer. The others point into the
    // strings of argv, which outlive the call.
    args.push_back(nullptr);
    pid_t child = -1;
    if (argv.empty() || posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Reads to the end of the output before pclose, so the command never waits on a full pipe.
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string commandOutput(const std::string& command) {
    std::string out = runCommand(command).output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::vector<std::pair<std::string, std::string>> keyValueLines(const std::string& command) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::istringstream lines(commandOutput(command));
    for (std::string line; std::getline(lines, line);) {
        // Only the first equals sign splits: "a=b=c" gives "a" and "b=c".
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            pairs.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return pairs;
}

} // namespace testsupport
