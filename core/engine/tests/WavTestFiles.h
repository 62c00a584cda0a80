#pragma once

#include "testsupport/ScratchFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// Builds RIFF/WAVE files chunk by chunk, so a test can put other chunks around the samples
// and make sizes lie.
class CWavFileBuilder {
public:
    CWavFileBuilder& fmt(int channels = 2, int sampleRate = 44100, int bits = 16, int tag = 1) {
        std::vector<std::uint8_t> body;
        put16(body, tag);
        put16(body, channels);
        put32(body, std::uint32_t(sampleRate));
        put32(body, std::uint32_t(sampleRate * channels * bits / 8));
        put16(body, channels * bits / 8);
        put16(body, bits);
        return chunk("fmt ", body);
    }

    CWavFileBuilder& extensibleFmt(int subFormatTag, int channels = 2, int sampleRate = 44100,
                                   int bits = 16) {
        std::vector<std::uint8_t> body;
        put16(body, 0xFFFE);
        put16(body, channels);
        put32(body, std::uint32_t(sampleRate));
        put32(body, std::uint32_t(sampleRate * channels * bits / 8));
        put16(body, channels * bits / 8);
        put16(body, bits);
        put16(body, 22);
        put16(body, bits);
        put32(body, 3);
        put16(body, subFormatTag);
        for (std::uint8_t b :
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            body.push_back(b);
        return chunk("fmt ", body);
    }

    CWavFileBuilder& chunk(const std::string& id, const std::vector<std::uint8_t>& body,
                           std::optional<std::uint32_t> declaredSize = {}) {
        m_chunks.insert(m_chunks.end(), id.begin(), id.end());
        put32(m_chunks, declaredSize.value_or(std::uint32_t(body.size())));
        m_chunks.insert(m_chunks.end(), body.begin(), body.end());
        if (body.size() % 2 != 0)
            m_chunks.push_back(0xEE); // pad byte, must never be read as audio
        return *this;
    }

    CWavFileBuilder& data(const std::vector<std::uint8_t>& pcm,
                          std::optional<std::uint32_t> declaredSize = {}) {
        return chunk("data", pcm, declaredSize);
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
        put32(file, std::uint32_t(4 + m_chunks.size()));
        file.insert(file.end(), {'W', 'A', 'V', 'E'});
        file.insert(file.end(), m_chunks.begin(), m_chunks.end());
        return file;
    }

    void write(const std::filesystem::path& path) const { writeBytes(path, bytes()); }

    static void writeBytes(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    static void put16(std::vector<std::uint8_t>& out, int value) {
        out.push_back(std::uint8_t(value & 0xFF));
        out.push_back(std::uint8_t((value >> 8) & 0xFF));
    }
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(std::uint8_t((value >> shift) & 0xFF));
    }

    std::vector<std::uint8_t> m_chunks;
};

// Sample bytes that are never 0 (the padding) and change with their position, so a header
// byte or a shifted sample shows.
inline std::vector<std::uint8_t> pcmPattern(std::size_t bytes) {
    std::vector<std::uint8_t> pcm(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        pcm[i] = std::uint8_t(1 + (i * 7 + i / 251) % 255);
    return pcm;
}

inline std::filesystem::path wavScratchFolder() {
    return testsupport::scratchFolder("wav");
}
