#pragma once

#include <string>

// Well-known folders. Paths are UTF-8 with "/" and carry no trailing separator unless
// said otherwise.

// The installed data folder (UI, Help, Soundfonts, Internals): $ORVEN_DATA_DIR when set,
// else <executable folder>/../share/orven-studio. Empty when neither can be found.
std::string getInstallPath();
std::string getSoundfontsFolder();

// XDG documents folder + "/ORVEN Studio", created on every call when missing.
std::string getDocumentsFolder();

// $XDG_DATA_HOME/Tavrinoch/Orven Studio/ (ends in "/"), created with mode 0700.
std::string getProgramDataFolder();
// Program-data folder + "Temp" and + "Crash Report", created with mode 0700.
std::string getTempFolder();
std::string getCrashReportFolder();
std::string getFaultpostFileName();

// The user's sound library: documents folder + "/Sound Library/".
std::string getSoundLibraryFolder();
// Cuts the sound-library prefix off path in place; false (path unchanged) when outside.
bool makeLibraryRelative(std::string& path);
std::string makeLibraryAbsolute(const std::string& path, bool isRelative);

// A folder the user last chose, kept under valueName; the documents folder when the
// value is missing or empty, so that an empty setting never turns into the root folder.
std::string readFolderSetting(const std::string& valueName);
