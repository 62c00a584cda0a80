#pragma once

#include "testsupport/AudioFiles.h"
#include "tools/editor/EditorFiles.h"
#include "tools/editor/EditorFrames.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Small blocks, so that every test reserves little: a clipboard of 50000 frames and a main
// block of 400000 frames (95 % of it after the reservation).
inline constexpr CEditorMemoryLimits kSmallBlocks{200000, 1600000};

// Frames that differ from their neighbours on both sides, so that a frame off by one shows.
inline std::vector<std::uint32_t> patternFrames(std::uint32_t n, std::uint32_t seed = 1) {
    std::vector<std::uint32_t> frames(n);
    std::uint32_t x = seed * 2654435761u + 12345;
    for (auto& frame : frames) {
        x = x * 1664525u + 1013904223u;
        frame = editorFrame(static_cast<std::int16_t>((x >> 8) % 20000 - 10000),
                            static_cast<std::int16_t>((x >> 20) % 2000 + 1));
    }
    return frames;
}

inline std::string writeFramesWav(const std::string& name, unsigned rate,
                                  const std::vector<std::uint32_t>& frames) {
    std::vector<std::int16_t> samples;
    for (std::uint32_t frame : frames) {
        samples.push_back(editorSample(frame, 0));
        samples.push_back(editorSample(frame, 1));
    }
    return testsupport::writeWav16(name, rate, 2, samples);
}

inline std::unique_ptr<CEditorFiles> openEditor(const std::string& path,
                                                CEditorMemoryLimits limits = kSmallBlocks) {
    auto files = std::make_unique<CEditorFiles>(limits);
    if (!files->setOptions(nullptr))
        return nullptr;
    files->currentFile().path = path;
    if (!files->loadFile())
        return nullptr;
    return files;
}

// The address space this process has mapped, so that a child can be left a little more.
inline std::uint64_t mappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

inline std::vector<std::uint32_t> framesOf(const CEditorFiles& files) {
    const CEditorSampleBuffer& samples = files.currentFile().samples;
    return {samples.data(), samples.data() + samples.count()};
}

inline std::vector<std::uint32_t> clipboardOf(const CEditorFiles& files) {
    return {files.clipboard().data(), files.clipboard().data() + files.clipboard().count()};
}
