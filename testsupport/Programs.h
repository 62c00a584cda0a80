#pragma once

#include <string>
#include <utility>
#include <vector>

// Outside programs the tests use to make and check files (sox, ffmpeg, ffprobe, pactl).
namespace testsupport {

// Runs argv[0] from PATH with the arguments and waits: its exit status, -1 when it could
// not start or did not exit.
int runProgram(const std::vector<std::string>& argv);

struct CommandRun {
    int status = -1; // exit status, -1 when the command did not run or exit
    std::string output;
};

// Runs a shell command line that the test wrote itself, with its standard output read.
CommandRun runCommand(const std::string& command);

// The standard output of a shell command line, without the line ends at its end.
std::string commandOutput(const std::string& command);

// The "key=value" lines of a command's output (ffprobe's default form), in order.
std::vector<std::pair<std::string, std::string>> keyValueLines(const std::string& command);

} // namespace testsupport
