#include "core/model/AtomicFile.h"

#include "core/base/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/ReplacingFile.h"

namespace {

std::string describe(const char* what, const std::string& path, int error) {
    return std::string(what) + " \"" + path + "\" (" + std::strerror(error) + ").";
}

} // namespace

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::string& errorText, std::int64_t limit, bool* notAFile) {
    bytes.clear();
    const auto refuse = [&](const std::string& text) {
        errorText = text;
        if (notAFile)
            *notAFile = true;
        return false;
    };
    if (notAFile)
        *notAFile = false;
    // Non-blocking, so that a FIFO in the file's place cannot hold the caller.
    CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENXIO) // a socket
            return refuse("\"" + path + "\" is not a file.");
        errorText = describe("Failed to open the file", path, error);
        return false;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        errorText = describe("Failed to read the file", path, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode))
        return refuse("\"" + path + "\" is not a file.");
    const std::string tooLarge = "The file \"" + path + "\" is too large.";
    if (info.st_size > limit)
        return refuse(tooLarge);
    try {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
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
            // The file may grow while it is read.
            if (static_cast<std::int64_t>(bytes.size()) + count > limit)
                break;
            bytes.insert(bytes.end(), buffer, buffer + count);
        }
    } catch (const std::bad_alloc&) {
        // More than there is memory for: refused as too large.
    }
    bytes.clear();
    return refuse(tooLarge);
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& errorText, bool replace) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    const bool replacing = ::access(path.c_str(), F_OK) == 0;
    if (replacing && !replace) {
        errorText = describe("Failed to create the file", path, EEXIST);
        return false;
    }
    platform::system::ReplacingFile file;
    if (!file.open(path, (folder.empty() ? std::string(".") : folder) + "/.orven-write-")) {
        const int error = errno;
        errorText = describe(replacing ? "Failed to replace the file" : "Failed to create the file",
                             path, error);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = ::write(file.fd(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            errorText = describe("Failed to write the file", path, errno);
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    if (!(replace ? file.commit() : file.commitNew())) {
        const int error = errno;
        errorText = describe(replace ? "Failed to replace the file" : "Failed to create the file",
                             path, error);
        return false;
    }
    return true;
}
