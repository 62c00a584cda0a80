#pragma once

#include <string>

namespace platform::system {

// A file written beside its final path and moved over it only once complete, so that a
// failed or killed write leaves the old file as it was. Where the file system allows it
// the file has no name until then (O_TMPFILE), so a killed process leaves nothing behind;
// elsewhere it is named tempPrefix + six characters, and this program's stale files of that
// pattern are removed the next time it writes to the folder.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // False with errno set; a target the user may not write is refused with EACCES. A new
    // file gets 0666 less the umask, a replaced one keeps its permissions. named: the file
    // gets its temporary name at once, for another program that writes it by name.
    bool open(const std::string& finalPath, const std::string& tempPrefix, bool named = false);
    int fd() const { return fd_; }
    // Empty while the file has no name.
    const std::string& tempPath() const { return tempPath_; }
    // Flushes the file to the disk and moves it over the final path; false with errno set.
    bool commit();
    // The same where no file has the final path yet: an existing one (also one that a
    // case-insensitive file system takes for it) is kept and EEXIST returned.
    bool commitNew();
    // Drops what was written (also done by the destructor unless committed).
    void discard();

private:
    bool giveTemporaryName();
    bool finish(bool replace);

    int fd_ = -1;
    std::string finalPath_;
    std::string tempPrefix_;
    std::string tempPath_;
};

} // namespace platform::system
