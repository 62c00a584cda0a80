#include "online/ProgramStart.h"

#include <spawn.h>

extern char** environ;

bool startProgram(const std::string& path, const std::vector<std::string>& arguments) {
    if (path.empty() || path.front() != '/')
        return false;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    bool started = false;
    if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0) {
        pid_t child = 0;
        started = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return started;
}
