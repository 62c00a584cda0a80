#pragma once

#include "core/engine/WavPcmReader.h"
#include "platform/cd/DriveAccess.h"

#include <cstdint>
#include <string>

inline constexpr std::int64_t kAudioCdSectorBytes = platform::cd::kAudioSectorBytes;
inline constexpr std::int64_t kAudioCdSectorsPerSecond = 75;

// Sectors that hold pcmBytes, the last one filled up with silence.
std::int64_t audioCdSectorCount(std::uint64_t pcmBytes);

// The audio track burned from a WAV file: its sample bytes only, padded with silence to a
// whole sector.
class CAudioCdTrack final : public platform::cd::TrackSource {
public:
    WavOpenResult open(const std::string& wavPath);
    void close();

    std::int64_t sectorCount() const { return audioCdSectorCount(m_reader.pcmBytes()); }
    std::int64_t size() const override { return sectorCount() * kAudioCdSectorBytes; }
    int read(std::uint8_t* buffer, int bytes) override;

private:
    CWavPcmReader m_reader;
    std::int64_t m_delivered = 0;
};
