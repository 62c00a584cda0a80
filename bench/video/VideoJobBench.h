#pragma once

#include <string>

// --replace and --extract: the real-time factors of the two video jobs on a 60 s clip.
// Returns the program's exit status.
int runVideoJobBench(const std::string& mode);
