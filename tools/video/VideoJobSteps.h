#pragma once

#include "tools/video/FfmpegHandles.h"

#include <cstdint>
#include <string>

struct AVPacket;
struct AVStream;

namespace video {

// The file opened for reading into input: 0 or a negative FFmpeg error.
int openMediaFile(InputHandle& input, const std::string& path);

// A stream's length in its own time base: its own duration, else the file's (MKV streams
// carry none), else 0 for unknown.
std::int64_t knownDuration(const AVFormatContext& file, const AVStream& stream);

// Only the one stream's packets come out of the demuxer; the others are skipped unread where
// the container allows it.
void readOnlyStream(AVFormatContext& file, int streamIndex);

// How far a job has read into one stream, in the stream's time base: the sum of the packet
// durations, or where packets carry none, how far their time stamps reach.
class CStreamPosition {
public:
    explicit CStreamPosition(const AVStream& stream);
    void add(const AVPacket& packet);
    double units() const;
    double seconds() const;

private:
    double m_timeBase;
    std::int64_t m_start;
    std::int64_t m_durations = 0;
    std::int64_t m_stampsReach = 0;
};

} // namespace video
