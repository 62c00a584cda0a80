/*
 * Helpers for jobs that read a media file: they open it, narrow the demuxer to one stream and
 * measure progress. CStreamPosition and knownDuration both count in the stream's own time base, so
 * their values can be compared without conversion.
 */
#include "tools/video/VideoJobSteps.h"

#include "tools/video/OrvenVideoUtils.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace video {

int openMediaFile(InputHandle& input, const std::string& path) {
    AVFormatContext* demuxer = nullptr;
    const int result = COrvenVideoUtils::openInput(demuxer, path);
    input.reset(demuxer);
    return result;
}

std::int64_t knownDuration(const AVFormatContext& file, const AVStream& stream) {
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        return stream.duration;
    // The file's length is in microseconds: 2,000,000 becomes 180,000 in a time base of 1/90000.
    if (file.duration != AV_NOPTS_VALUE && file.duration > 0)
        return av_rescale_q(file.duration, AV_TIME_BASE_Q, stream.time_base);
    return 0;
}

void readOnlyStream(AVFormatContext& file, int streamIndex) {
    for (unsigned i = 0; i < file.nb_streams; ++i)
        file.streams[i]->discard =
            static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

CStreamPosition::CStreamPosition(const AVStream& stream)
    : m_timeBase(av_q2d(stream.time_base)),
      m_start(stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time) {}

void CStreamPosition::add(const AVPacket& packet) {
    const std::int64_t duration = std::max<std::int64_t>(packet.duration, 0);
    m_durations += duration;
    const std::int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    // Counted from the stream's start: with a start of 9000, a packet at 12000 lasting 3000
    // reaches 6000. The maximum keeps packets stored out of display order from moving it back.
    if (stamp != AV_NOPTS_VALUE)
        m_stampsReach = std::max(m_stampsReach, stamp + duration - m_start);
}

double CStreamPosition::units() const {
    return static_cast<double>(std::max(m_durations, m_stampsReach));
}

double CStreamPosition::seconds() const {
    return units() * m_timeBase;
}

} // namespace video
