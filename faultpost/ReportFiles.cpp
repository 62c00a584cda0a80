/*
 * Reads small info files and the crash dump, and deletes files by name. Both readers open without
 * following a link in the last path part and share readRegularFile, which checks type and size
 * before reading. The dump and the deletions go through a descriptor of the folder, with bare file
 * names.
 */
#include "faultpost/ReportFiles.h"

#include "core/base/FileDescriptor.h"
#include "online/CrashHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kMaxInfoBytes = 64 * 1024;
constexpr std::int64_t kMaxDumpBytes = 512ll * 1024 * 1024;

// Non-blocking, so that a FIFO in a file's place cannot hold the program.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

bool readRegularFile(int fd, std::int64_t limit, bool needContent, std::string& bytes) {
    struct stat info {};
    // Asked of the open descriptor, so it is about the very file that is read. A file over the
    // limit is refused, not cut.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit ||
        (needContent && info.st_size == 0))
        return false;
    bytes.reserve(size_t(info.st_size));
    if (!readToEnd(fd, bytes, limit))
        return false;
    // Checked again because the file can have shrunk since fstat.
    return !needContent || !bytes.empty();
}

} // namespace

std::string readFileToString(const std::string& path) {
    CFileDescriptor file(::open(path.c_str(), kOpenFlags));
    std::string text;
    // A failed read may have left part of the content behind.
    if (!readRegularFile(file.get(), kMaxInfoBytes, false, text))
        text.clear();
    return text;
}

bool readCrashDump(const std::string& folder, const std::string& namedPath, std::string& bytes,
                   std::string& name) {
    const size_t slash = namedPath.rfind('/');
    // For folder "/a/b", the path "/a/b/x.dmp" has its last slash at 4, the folder's length, and
    // passes; "/a/b/../x.dmp" has it at 7 and fails.
    if (slash == std::string::npos || namedPath.compare(0, slash, folder) != 0 ||
        slash != folder.size())
        return false;
    const std::string candidate = namedPath.substr(slash + 1);
    if (!isCrashDumpName(candidate))
        return false;
    CFileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return false;
    CFileDescriptor dump(::openat(directory.get(), candidate.c_str(), kOpenFlags));
    if (!readRegularFile(dump.get(), kMaxDumpBytes, true, bytes))
        return false;
    name = candidate;
    return true;
}

bool deleteFolderFiles(const std::string& folder, const std::vector<std::string>& names) {
    CFileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return false;
    for (const std::string& name : names) {
        // unlinkat without AT_REMOVEDIR does not remove directories, and a slash could lead out of
        // the folder.
        if (!name.empty() && name.find('/') == std::string::npos)
            ::unlinkat(directory.get(), name.c_str(), 0); // a failed delete is ignored
    }
    return true;
}

std::string int64ToString(std::int64_t value) {
    return std::to_string(value);
}
