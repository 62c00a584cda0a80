#include "core/engine/AudioCdTrack.h"

#include <algorithm>
#include <cstring>

std::int64_t audioCdSectorCount(std::uint64_t pcmBytes) {
    const auto sector = static_cast<std::uint64_t>(kAudioCdSectorBytes);
    return static_cast<std::int64_t>((pcmBytes + sector - 1) / sector);
}

WavOpenResult CAudioCdTrack::open(const std::string& wavPath) {
    m_delivered = 0;
    return m_reader.open(wavPath);
}

void CAudioCdTrack::close() {
    m_reader.close();
    m_delivered = 0;
}

int CAudioCdTrack::read(std::uint8_t* buffer, int bytes) {
    if (bytes <= 0 || m_delivered >= size())
        return 0;
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(bytes, size() - m_delivered));
    const auto pcmLeft = static_cast<std::int64_t>(m_reader.pcmBytes()) - m_delivered;
    const auto fromFile =
        static_cast<std::size_t>(std::clamp<std::int64_t>(pcmLeft, 0, std::int64_t(count)));
    // A file that shrinks while burning must fail the burn, not turn into silence.
    if (fromFile > 0 && m_reader.read(buffer, fromFile) != fromFile)
        return -1;
    std::memset(buffer + fromFile, 0, count - fromFile);
    m_delivered += static_cast<std::int64_t>(count);
    return static_cast<int>(count);
}
