#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole of a small regular file (the ".info" files), read without following a symbolic
// link; empty when it is missing or anything else.
std::string readFileToString(const std::string& path);

// The dump that lastcrash.info names, when it is a non-empty regular file directly in the
// folder with a dump's name; bytes get its content and name its file name.
bool readCrashDump(const std::string& folder, const std::string& namedPath, std::string& bytes,
                   std::string& name);

// Deletes the named plain files of the folder (never a sub-folder); false when the folder
// cannot be opened.
bool deleteFolderFiles(const std::string& folder, const std::vector<std::string>& names);

std::string int64ToString(std::int64_t value);
