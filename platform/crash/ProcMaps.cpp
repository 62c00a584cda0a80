#include "platform/crash/ProcMaps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::crash {
namespace {

uint64_t parseHex(const char*& p) {
    uint64_t value = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + uint64_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + uint64_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value = value * 16 + uint64_t(c - 'A' + 10);
        else
            return value;
    }
}

void skipField(const char*& p) {
    while (*p && *p != ' ')
        ++p;
    while (*p == ' ')
        ++p;
}

} // namespace

ProcMapsReader::ProcMapsReader(const char* file) : fd_(::open(file, O_RDONLY | O_CLOEXEC)) {}

ProcMapsReader::~ProcMapsReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ProcMapsReader::readLine() {
    size_t length = 0;
    bool overlong = false;
    for (;;) {
        if (begin_ == end_) {
            if (eof_)
                break;
            ssize_t n;
            do {
                n = ::read(fd_, buffer_, sizeof(buffer_));
            } while (n < 0 && errno == EINTR);
            if (n <= 0) {
                eof_ = true;
                break;
            }
            begin_ = 0;
            end_ = size_t(n);
        }
        const char c = buffer_[begin_++];
        if (c == '\n') {
            if (!overlong) {
                line_[length] = 0;
                return true;
            }
            length = 0;
            overlong = false;
            continue;
        }
        if (length + 1 < sizeof(line_))
            line_[length++] = c;
        else
            overlong = true;
    }
    line_[length] = 0;
    return length > 0 && !overlong;
}

bool ProcMapsReader::next(MapsEntry& entry) {
    if (fd_ < 0)
        return false;
    while (readLine()) {
        const char* p = line_;
        entry.start = parseHex(p);
        if (*p != '-')
            continue;
        ++p;
        entry.end = parseHex(p);
        if (*p != ' ' || std::strlen(p) < 5)
            continue;
        ++p;
        entry.readable = p[0] == 'r';
        entry.executable = p[2] == 'x';
        skipField(p);
        entry.offset = parseHex(p);
        while (*p == ' ')
            ++p;
        skipField(p); // device
        skipField(p); // inode
        entry.path = p;
        return true;
    }
    return false;
}

bool findMapping(const char* file, uint64_t address, MapsEntry& found) {
    ProcMapsReader reader(file);
    MapsEntry entry;
    while (reader.next(entry)) {
        if (address >= entry.start && address < entry.end) {
            found = entry;
            found.path = "";
            return true;
        }
    }
    return false;
}

} // namespace platform::crash
