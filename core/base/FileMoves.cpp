#include "core/base/FileMoves.h"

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

std::error_code copyContents(int from, int to) {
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
            ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return lastError();
            done += put;
        }
    }
}

// Copies into a temporary file beside `to`, then links it under `to`, which fails when the
// name is taken.
std::error_code copyAndLink(const std::string& from, const std::string& to) {
    Fd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0)
        return lastError();
    std::string temp = to + ".part-XXXXXX";
    Fd target(::mkostemp(temp.data(), O_CLOEXEC));
    if (target.get() < 0)
        return lastError();
    std::error_code error = copyContents(source.get(), target.get());
    if (!error && (::fchmod(target.get(), info.st_mode & 07777) != 0 || ::fsync(target.get()) != 0))
        error = lastError();
    if (!target.close() && !error)
        error = lastError();
    if (!error && ::link(temp.c_str(), to.c_str()) != 0)
        error = lastError();
    ::unlink(temp.c_str());
    return error;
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

std::error_code renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    // A file system without the flag: a hard link is just as unwilling to replace.
    if (::link(from.c_str(), to.c_str()) != 0)
        return lastError();
    if (::unlink(from.c_str()) != 0) {
        std::error_code error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return {};
}

std::error_code moveNoReplace(const std::string& from, const std::string& to) {
    std::error_code error = renameNoReplace(from, to);
    if (error != std::errc::cross_device_link)
        return error;
    if ((error = copyAndLink(from, to)))
        return error;
    if (::unlink(from.c_str()) != 0) {
        error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return {};
}
