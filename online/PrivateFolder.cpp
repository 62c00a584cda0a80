#include "online/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

bool isOwnPrivateDirectory(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

bool remakePrivateFolder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            return false;
        // A real directory of ours: remove_all does not follow the links inside it.
        std::error_code error;
        std::filesystem::remove_all(path, error);
        if (error)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    if (::mkdir(path.c_str(), 0700) != 0)
        return false;
    return isOwnPrivateDirectory(path);
}
