#include "platform/audio/TempFile.h"

#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::audio {

int createTempFileBeside(const std::string& finalPath, std::string& tempPath) {
    std::string pattern = finalPath + ".part-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        tempPath.clear();
        return -1;
    }
    // mkostemp makes the file private; a sound file is as readable as any other document.
    ::fchmod(fd, 0644);
    tempPath = name.data();
    return fd;
}

bool commitTempFile(const std::string& tempPath, const std::string& finalPath) {
    if (std::rename(tempPath.c_str(), finalPath.c_str()) == 0)
        return true;
    discardTempFile(tempPath);
    return false;
}

void discardTempFile(const std::string& tempPath) {
    if (!tempPath.empty())
        ::unlink(tempPath.c_str());
}

} // namespace platform::audio
