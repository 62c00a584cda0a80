#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::crash {

// One line of /proc/<pid>/maps; path points into the reader's line buffer and stays valid
// until the next call.
struct MapsEntry {
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t offset = 0;
    bool readable = false;
    bool executable = false;
    const char* path = ""; // empty for anonymous mappings
};

// Reads a maps file line by line into fixed buffers, so it can run after a crash without
// touching the heap. Lines longer than the buffer are skipped.
class ProcMapsReader {
public:
    explicit ProcMapsReader(const char* file = "/proc/self/maps");
    ~ProcMapsReader();
    ProcMapsReader(const ProcMapsReader&) = delete;
    ProcMapsReader& operator=(const ProcMapsReader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool next(MapsEntry& entry);

private:
    bool readLine();

    int fd_ = -1;
    char buffer_[8192];
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    char line_[4352];
};

// The mapping of file that holds address, or false.
bool findMapping(const char* file, uint64_t address, MapsEntry& found);

} // namespace platform::crash
