#pragma once

#include <string>
#include <system_error>

// Renaming and moving a file the user made, never replacing another file on the way: a
// name that is taken gives std::errc::file_exists and leaves both files as they were.

// Whether a name typed for a file in its folder stays a plain name there: not empty, not
// "." or "..", without "/" and without control characters.
bool isPlainFileName(const std::string& name);

// Renames in one step; `to` must be on the same file system as `from`.
std::error_code renameNoReplace(const std::string& from, const std::string& to);

// Moves a file, also onto another file system: there a complete copy is linked into place
// under `to` before `from` goes. Any failure leaves `from` where it was and nothing at `to`.
std::error_code moveNoReplace(const std::string& from, const std::string& to);
