#pragma once

#include <unistd.h>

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
