#include "core/model/AtomicFile.h"

#include "core/base/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string describe(const char* what, const std::string& path, int error) {
    return std::string(what) + " \"" + path + "\" (" + std::strerror(error) + ").";
}

} // namespace

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::string& errorText) {
    CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        errorText = describe("Failed to open the file", path, errno);
        return false;
    }
    bytes.clear();
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            errorText = describe("Failed to read the file", path, errno);
            return false;
        }
        if (count == 0)
            return true;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& errorText) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    std::string pattern = (folder.empty() ? std::string(".") : folder) + "/.orven-write-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    CFileDescriptor file(::mkstemp(name.data()));
    if (file.get() < 0) {
        errorText = describe("Failed to create the file", path, errno);
        return false;
    }
    std::string tempPath(name.data());
    auto fail = [&](const char* what) {
        int error = errno;
        ::close(file.release());
        ::unlink(tempPath.c_str());
        errorText = describe(what, path, error);
        return false;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail("Failed to write the file");
        done += static_cast<std::size_t>(count);
    }
    // mkstemp makes the file private: keep the replaced file's permissions, else those of
    // an ordinary document.
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(file.get(), mode) != 0 || ::fsync(file.get()) != 0)
        return fail("Failed to write the file");
    if (::close(file.release()) != 0) {
        int error = errno;
        ::unlink(tempPath.c_str());
        errorText = describe("Failed to write the file", path, error);
        return false;
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(tempPath.c_str());
        errorText = describe("Failed to replace the file", path, error);
        return false;
    }
    return true;
}
