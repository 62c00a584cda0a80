#pragma once

#include <string>
#include <vector>

// Starts the program at an absolute path with an argument vector (no shell, no search
// path) in the current environment, with only descriptors 0-2 open in it: not every
// descriptor of the studio is close-on-exec. Not waited for; false when it did not start.
bool startProgram(const std::string& path, const std::vector<std::string>& arguments);
