#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Whole-file reading and writing for the program's own files. Writing goes to a temporary
// file in the same folder that is renamed over the target only once it is complete, so a
// failed or killed write leaves the old file as it was. A target the user may not write is
// refused.

// Reads are bounded, so that no file can take all memory. A session file has no size field
// and no cap on its counts of tracks and segments; what bounds it is the largest session the
// program makes: every lane of a segment (about 25, each a curve of at most kMaxGraphPoints
// points of 16 bytes) drawn to the cap and its texts a full path long take under 128 KiB,
// so 256 MiB holds some 2000 such segments. A preset is one segment and its category.
inline constexpr std::int64_t kMaxSessionFileBytes = std::int64_t{256} << 20;
inline constexpr std::int64_t kMaxPresetFileBytes = std::int64_t{16} << 20;

// Only a regular file of at most limit bytes is read; anything else in its place (a FIFO,
// a device, a folder, a socket, also behind a link) is refused at once without waiting on
// it, and notAFile, when given, tells such a refusal from a file that cannot be opened.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::string& errorText, std::int64_t limit = kMaxSessionFileBytes,
                   bool* notAFile = nullptr);
// replace false: a file already at path (on a case-insensitive file system also one whose
// name differs only in case) is kept and the write refused.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& errorText, bool replace = true);
