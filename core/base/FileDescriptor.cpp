#include "core/base/FileDescriptor.h"

#include <cerrno>

bool readToEnd(int fd, std::string& bytes, std::int64_t limit) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (std::int64_t(bytes.size()) + n > limit)
            return false;
        bytes.append(buffer, size_t(n));
    }
}
