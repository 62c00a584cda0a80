#include "core/base/FileMoves.h"

#include "core/base/FileNames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::error_code copyContents(int from, int to, const FileMoveCalls& calls) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return lastError();
        if (got == 0)
            return {};
        for (ssize_t done = 0; done < got;) {
            ssize_t put =
                calls.write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return lastError();
            done += put;
        }
    }
}

// Copies into a temporary file beside `to`, then renames it to `to` without replacing. A
// failed copy takes its temporary file with it.
std::error_code copyAndPlace(const std::string& from, const std::string& to,
                             const FileMoveCalls& calls) {
    Fd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0)
        return lastError();
    std::string temp = to + ".part-XXXXXX";
    Fd target(::mkostemp(temp.data(), O_CLOEXEC));
    if (target.get() < 0)
        return lastError();
    std::error_code error = copyContents(source.get(), target.get(), calls);
    if (!error && (::fchmod(target.get(), info.st_mode & 07777) != 0 || ::fsync(target.get()) != 0))
        error = lastError();
    if (!target.close() && !error)
        error = lastError();
    if (!error)
        error = renameNoReplace(temp, to, calls);
    if (error)
        ::unlink(temp.c_str());
    return error;
}

bool linksUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

const FileMoveCalls& systemFileMoveCalls() {
    static const FileMoveCalls calls{
        [](const char* from, const char* to) {
            return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        },
        [](const char* from, const char* to) { return ::link(from, to); },
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }};
    return calls;
}

std::error_code renameNoReplace(const std::string& from, const std::string& to,
                                const FileMoveCalls& calls) {
    if (calls.renameNoReplace(from.c_str(), to.c_str()) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    // A file system without the flag: a hard link is just as unwilling to replace.
    if (calls.link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) != 0) {
            std::error_code error = lastError();
            ::unlink(to.c_str());
            return error;
        }
        return {};
    }
    if (!linksUnsupported(errno))
        return lastError();
    // Nor hard links: a rename checked just before is the best left.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0)
        return std::make_error_code(std::errc::file_exists);
    if (::rename(from.c_str(), to.c_str()) != 0)
        return lastError();
    return {};
}

std::error_code moveNoReplace(const std::string& from, const std::string& to,
                              const FileMoveCalls& calls) {
    std::error_code error = renameNoReplace(from, to, calls);
    if (error != std::errc::cross_device_link)
        return error;
    if ((error = copyAndPlace(from, to, calls)))
        return error;
    if (::unlink(from.c_str()) != 0) {
        error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return {};
}

CFileRename renameFileStem(const std::string& folder, const std::string& fileName,
                           const std::string& newStem, const FileMoveCalls& calls) {
    CFileRename result;
    result.fileName = fileName;
    if (newStem == removeFileExtension(fileName))
        return result;
    if (!isPlainFileName(newStem)) {
        result.outcome = CFileRename::Outcome::NotPlain;
        return result;
    }
    const std::string extension = getFileExtension(fileName);
    const std::string renamed = extension.empty() ? newStem : newStem + "." + extension;
    result.error = renameNoReplace(folder + "/" + fileName, folder + "/" + renamed, calls);
    if (result.error) {
        result.outcome = CFileRename::Outcome::Failed;
        return result;
    }
    result.outcome = CFileRename::Outcome::Renamed;
    result.fileName = renamed;
    return result;
}
