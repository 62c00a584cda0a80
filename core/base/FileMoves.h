#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>

// Renaming and moving a file the user made, never replacing another file on the way: a
// name that is taken gives std::errc::file_exists and leaves both files as they were.

// Whether a name typed for a file in its folder stays a plain name there: not empty, not
// "." or "..", without "/" and without control characters.
bool isPlainFileName(const std::string& name);

// The system calls the moves go through, so that tests reach what a test machine does not
// do by itself: a file system without the no-replace flag or without hard links, another
// file system, a disc that fills up. Each returns -1 with errno set on failure.
struct FileMoveCalls {
    // rename(2) that refuses a taken name (renameat2 with RENAME_NOREPLACE).
    std::function<int(const char* from, const char* to)> renameNoReplace;
    std::function<int(const char* from, const char* to)> link;
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
};
const FileMoveCalls& systemFileMoveCalls();

// Renames in one step; `to` must be on the same file system as `from`.
std::error_code renameNoReplace(const std::string& from, const std::string& to,
                                const FileMoveCalls& calls = systemFileMoveCalls());

// Moves a file, also onto another file system: there a complete copy is made in a temporary
// file beside `to` and put under `to` before `from` goes. Any failure leaves `from` where it
// was and nothing at `to`.
std::error_code moveNoReplace(const std::string& from, const std::string& to,
                              const FileMoveCalls& calls = systemFileMoveCalls());

// The outcome of giving a file in its folder a new name before its extension.
struct CFileRename {
    enum class Outcome { Unchanged, Renamed, NotPlain, Failed };
    Outcome outcome = Outcome::Unchanged;
    std::string fileName;  // the file's name afterwards
    std::error_code error; // for Failed: std::errc::file_exists when the name is taken
};

// Renames folder/fileName to folder/newStem + its old extension without replacing a file.
CFileRename renameFileStem(const std::string& folder, const std::string& fileName,
                           const std::string& newStem,
                           const FileMoveCalls& calls = systemFileMoveCalls());
