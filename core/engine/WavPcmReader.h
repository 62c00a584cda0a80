#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

struct CWavFormat {
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
};

enum class WavOpenResult {
    ok,
    cannotOpen,
    cannotReadSize,
    notWave,    // no RIFF/WAVE file, or no format or data chunk
    notCdAudio, // other samples than 44100 Hz 16-bit stereo PCM
};

// Reads the sample bytes of a RIFF/WAVE file of CD audio, and nothing of its other chunks.
class CWavPcmReader {
public:
    WavOpenResult open(const std::string& path);
    void close();

    const CWavFormat& format() const { return m_format; }
    std::uint64_t pcmOffset() const { return m_pcmOffset; }
    // Whole frames only; a data chunk that claims more than the file holds is cut to the file.
    std::uint64_t pcmBytes() const { return m_pcmBytes; }

    // Reads on from where the last read ended; fewer bytes only at the end of the samples or
    // on a read error.
    std::size_t read(std::uint8_t* buffer, std::size_t bytes);
    bool failed() const { return m_failed; }

private:
    WavOpenResult parseChunks(std::uint64_t fileSize);

    std::ifstream m_file;
    CWavFormat m_format;
    std::uint64_t m_pcmOffset = 0;
    std::uint64_t m_pcmBytes = 0;
    std::uint64_t m_pcmRead = 0;
    bool m_failed = false;
};
