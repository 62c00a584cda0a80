#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

// An open file descriptor, closed when it goes; -1 holds none.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd = -1) : fd_(fd) {}
    ~CFileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Reads from fd's current place to its end into bytes; false on a read error or when more
// than limit bytes come.
bool readToEnd(int fd, std::string& bytes, std::int64_t limit);
