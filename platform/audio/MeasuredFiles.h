#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// A packet of a compressed file from which reading on gives the packets that reading from the
// start gives. The demuxer is sent near it by its position and time stamp; the print finds it.
struct SeekPoint {
    std::int64_t pos = 0; // byte position the demuxer reported for the packet
    std::int64_t pts = 0; // the packet's time stamp, in its stream's time base
    std::uint64_t print = 0;
};

// What a length scan found in a file: its exact length and the seek points it passed.
struct MeasuredFile {
    std::int64_t frames = 0;
    std::vector<SeekPoint> points; // in file order
};

// The measurement of `path`, or null when it was not measured since its size or modification
// time last changed. Safe from any thread but a real-time one (it looks the file up).
std::shared_ptr<const MeasuredFile> findMeasuredFile(const std::string& path);
void rememberMeasuredFile(const std::string& path, std::shared_ptr<const MeasuredFile> measured);

} // namespace platform::audio
