#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Whole-file reading and writing for the program's own files. Writing goes to a temporary
// file in the same folder that is renamed over the target only once it is complete, so a
// failed or killed write leaves the old file as it was. A target the user may not write is
// refused.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::string& errorText);
// replace false: a file already at path (on a case-insensitive file system also one whose
// name differs only in case) is kept and the write refused.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& errorText, bool replace = true);
