#pragma once

#include <string>

namespace platform::audio {

// Files are written under a temporary name beside their final path and renamed over it once
// complete, so a failed write never leaves a truncated file under the final name.
// Creates the (empty) temporary file and returns its path with a descriptor open for
// writing; -1 and an empty path when the folder is not writable.
int createTempFileBeside(const std::string& finalPath, std::string& tempPath);
bool commitTempFile(const std::string& tempPath, const std::string& finalPath);
void discardTempFile(const std::string& tempPath);

} // namespace platform::audio
