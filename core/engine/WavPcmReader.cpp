#include "core/engine/WavPcmReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kPcmTag = 1;
constexpr int kExtensibleTag = 0xFFFE;
constexpr int kCdChannels = 2;
constexpr int kCdSampleRate = 44100;
constexpr int kCdBits = 16;
constexpr std::uint64_t kCdFrameBytes = 4;

// The tail of the sub-format GUID shared by all the standard formats (after the 2-byte tag).
constexpr std::array<std::uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

int le16(const std::uint8_t* p) {
    return int(p[0]) | int(p[1]) << 8;
}

bool readAt(std::ifstream& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t bytes) {
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(bytes));
    return file.gcount() == static_cast<std::streamsize>(bytes);
}

} // namespace

WavOpenResult CWavPcmReader::open(const std::string& path) {
    close();
    m_file.open(path, std::ios::binary);
    if (!m_file.is_open())
        return WavOpenResult::cannotOpen;
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(path, error);
    if (error) {
        close();
        return WavOpenResult::cannotReadSize;
    }
    const WavOpenResult result = parseChunks(fileSize);
    if (result != WavOpenResult::ok) {
        close();
        return result;
    }
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(m_pcmOffset));
    return WavOpenResult::ok;
}

WavOpenResult CWavPcmReader::parseChunks(std::uint64_t fileSize) {
    std::uint8_t header[12];
    if (!readAt(m_file, 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return WavOpenResult::notWave;

    bool haveFormat = false;
    bool haveData = false;
    bool extensiblePcm = false;
    std::uint64_t position = sizeof header;
    while (!(haveFormat && haveData) && position + 8 <= fileSize) {
        std::uint8_t chunk[8];
        if (!readAt(m_file, position, chunk, sizeof chunk))
            return WavOpenResult::notWave;
        const std::uint64_t size = le32(chunk + 4);
        const std::uint64_t body = position + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::uint8_t fmt[40] = {};
            const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, 40));
            if (size < 16 || !readAt(m_file, body, fmt, wanted))
                return WavOpenResult::notWave;
            m_format.formatTag = le16(fmt);
            m_format.channels = le16(fmt + 2);
            m_format.sampleRate = static_cast<int>(le32(fmt + 4));
            m_format.bitsPerSample = le16(fmt + 14);
            extensiblePcm = m_format.formatTag == kExtensibleTag && wanted == 40 &&
                            le16(fmt + 24) == kPcmTag &&
                            std::equal(kGuidTail.begin(), kGuidTail.end(), fmt + 26);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            const std::uint64_t inFile = std::min(size, fileSize - body);
            m_pcmOffset = body;
            m_pcmBytes = inFile - inFile % kCdFrameBytes;
            haveData = true;
        }
        // Chunks are padded to an even length.
        position = body + size + (size & 1);
    }
    if (!haveFormat || !haveData)
        return WavOpenResult::notWave;
    const bool pcm = m_format.formatTag == kPcmTag || extensiblePcm;
    if (!pcm || m_format.channels != kCdChannels || m_format.sampleRate != kCdSampleRate ||
        m_format.bitsPerSample != kCdBits)
        return WavOpenResult::notCdAudio;
    return WavOpenResult::ok;
}

void CWavPcmReader::close() {
    if (m_file.is_open())
        m_file.close();
    m_file.clear();
    m_format = {};
    m_pcmOffset = 0;
    m_pcmBytes = 0;
    m_pcmRead = 0;
    m_failed = false;
}

std::size_t CWavPcmReader::read(std::uint8_t* buffer, std::size_t bytes) {
    if (m_failed || !m_file.is_open())
        return 0;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes, m_pcmBytes - m_pcmRead));
    m_file.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(wanted));
    const auto got = static_cast<std::size_t>(m_file.gcount());
    if (got < wanted)
        m_failed = true;
    m_pcmRead += got;
    return got;
}
