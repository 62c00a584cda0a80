/*
 * Writes a file that has no name or a temporary one and puts it at its final path in one step.
 * open() checks the target, clears stale temporaries and creates the file; the caller writes
 * through fd(), and commit() or commitNew() flush and name it through finish(). fd_ >= 0 marks an
 * open file and a non-empty tempPath_ a name to remove, and discard() clears both. Its calls can
 * change errno, so failure paths that use it save errno first.
 */
#include "platform/system/ReplacingFile.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::system {

namespace {

constexpr std::size_t kSuffixLength = 6;
// A temporary file untouched this long belongs to a write that was killed.
constexpr std::time_t kStaleSeconds = 600;

std::string randomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    // Both bounds are included: 62 letters and the closing zero make a size of 63, so the last
    // index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        suffix += kLetters[pick(device)];
    return suffix;
}

std::string folderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

void removeStaleTemporaries(const std::string& tempPrefix) {
    namespace fs = std::filesystem;
    const std::string stem = fs::path(tempPrefix).filename().string();
    const std::time_t now = std::time(nullptr);
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields an empty loop instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folderOf(tempPrefix), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != stem.size() + kSuffixLength || name.compare(0, stem.size(), stem) != 0)
            continue;
        // lstat looks at a link itself, so the regular-file test skips links; files of other users
        // are left alone too.
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && now - info.st_mtime > kStaleSeconds)
            ::unlink(entry.path().c_str());
    }
}

// A file-size limit then fails the write with EFBIG ("File too large") instead of killing
// the program.
void ignoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

// Moves a file to a name that no file has; a file system that cannot refuse by itself gets
// a hard link, which fails just as well when the name is taken.
bool renameNew(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two mean that the file system or the kernel lacks the no-replace rename. Another
    // error, such as EEXIST for a taken name, is the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(const std::string& finalPath, const std::string& tempPrefix, bool named) {
    // Drops a file still open from an earlier call, so the object can be used again.
    discard();
    ignoreFileSizeSignal();
    finalPath_ = finalPath;
    tempPrefix_ = tempPrefix;
    struct stat old {};
    const bool replacing = ::stat(finalPath.c_str(), &old) == 0;
    // Replacing a file is not a way around its missing write permission.
    if (replacing && (old.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    removeStaleTemporaries(tempPrefix);
    if (!named)
        fd_ = ::open(folderOf(finalPath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Only errors that mean O_TMPFILE is not supported lead to a named file; others, such as a
    // missing folder, are returned as they are.
    if (named || (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))) {
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            tempPath_ = tempPrefix + randomSuffix();
            // O_EXCL refuses a name that exists, and the loop then tries another suffix.
            fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        // The last name tried may be someone else's file, and discard() would unlink it if it
        // stayed here.
        if (fd_ < 0)
            tempPath_.clear();
    }
    if (fd_ < 0)
        return false;
    // The umask may have cut the mode given to open(), so the old one is set again; the mask drops
    // the file type, 0100644 becoming 0644.
    if (replacing && ::fchmod(fd_, old.st_mode & 07777) != 0) {
        const int error = errno;
        discard();
        errno = error;
        return false;
    }
    return true;
}

// Needed before a replacing commit: linkat() cannot overwrite an existing file, but rename() can,
// and it needs a name to start from.
bool ReplacingFile::giveTemporaryName() {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath_ = tempPrefix_ + randomSuffix();
        // The first form can need a privilege that the process lacks; the second reaches the same
        // file through its link in /proc.
        if (::linkat(fd_, "", AT_FDCWD, tempPath_.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, tempPath_.c_str(), AT_SYMLINK_FOLLOW) ==
                0)
            return true;
        if (errno != EEXIST)
            break;
    }
    tempPath_.clear();
    return false;
}

bool ReplacingFile::commit() {
    return finish(true);
}

bool ReplacingFile::commitNew() {
    return finish(false);
}

bool ReplacingFile::finish(bool replace) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    auto fail = [this] {
        const int error = errno;
        discard();
        errno = error;
        return false;
    };
    // The data must be on the disk before the name changes, or a crash could leave the final path
    // with incomplete content.
    if (::fsync(fd_) != 0)
        return fail();
    if (!replace && tempPath_.empty()) {
        // An unnamed file is linked in at its final name, which fails if the name is taken.
        const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
        // EEXIST ends the attempt at once and stays in errno for the caller; other errors give the
        // /proc form a try.
        if (::linkat(fd_, "", AT_FDCWD, finalPath_.c_str(), AT_EMPTY_PATH) != 0 &&
            (errno == EEXIST || ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, finalPath_.c_str(),
                                         AT_SYMLINK_FOLLOW) != 0))
            return fail();
    } else {
        if (tempPath_.empty() && !giveTemporaryName())
            return fail();
        if (replace ? ::rename(tempPath_.c_str(), finalPath_.c_str()) != 0
                    : !renameNew(tempPath_, finalPath_))
            return fail();
    }
    tempPath_.clear();
    const int fd = fd_;
    // Cleared before the close so that the destructor does not close the same number again.
    fd_ = -1;
    return ::close(fd) == 0;
}

void ReplacingFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

} // namespace platform::system
