#include "core/model/AtomicFile.h"

#include "core/base/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "platform/system/ReplacingFile.h"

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
