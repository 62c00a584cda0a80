#pragma once
#include <functional>
#include <string>

// The length of a sound file in seconds. The audio-file reader installs the real probe at
// start-up; the model only asks it.
using FileDurationProbe =
    std::function<bool(const std::string& path, double& seconds, std::string& errorText)>;

void installFileDurationProbe(FileDurationProbe probe);
// False with a message when no probe is installed, the file is missing or unreadable.
bool probeFileDuration(const std::string& path, double& seconds, std::string& errorText);
