#pragma once

#include <string>

// The two installation identifiers that usage lines and crash reports carry: a random text
// made on the first run and kept in the settings, and the program version as major.minor.
// The studio and the crash report sender read the same setting.
const std::string& getInstallationId();
const std::string& getInstallationVersion();
