// Sound editor speed on an hour of 44.1 kHz stereo: opening the file and cutting and undoing
// ten minutes in its middle. orven-editor-bench [FILE] [--mp3]: without FILE it makes, once,
// an hour-long WAV (with --mp3 the same as MP3 at 192 kbps) in $XDG_CACHE_HOME.
#include "core/engine/EngineSetup.h"
#include "core/engine/FileEncoder.h"
#include "tools/editor/EditorFiles.h"
#include "tools/editor/EditorFrames.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kRate = 44100;
constexpr unsigned kSeconds = 3600;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string cacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path folder = cache && *cache ? fs::path(cache) : fs::path(home ? home : "/tmp") / ".cache";
    folder /= "orven-editor-bench";
    fs::create_directories(folder);
    return folder.string();
}

// A slow sweep with a little noise on both sides, so that every column has extremes to find.
bool makeHour(const std::string& path, int formatType) {
    CFileEncoder encoder;
    if (!encoder.start(path, 2, formatType, 3, 0, kRate, false, false))
        return false;
    std::vector<std::int16_t> block(2 * kRate);
    std::uint32_t noise = 1;
    double phase = 0.0;
    for (unsigned second = 0; second < kSeconds; ++second) {
        for (unsigned i = 0; i < kRate; ++i) {
            const double hz = 100.0 + 900.0 * (second % 60) / 60.0;
            phase += 2 * std::numbers::pi * hz / kRate;
            noise = noise * 1664525u + 1013904223u;
            const double n = static_cast<double>(noise >> 20) / 4096.0 - 0.5;
            block[2 * i] = static_cast<std::int16_t>(12000 * std::sin(phase) + 800 * n);
            block[2 * i + 1] = static_cast<std::int16_t>(9000 * std::sin(phase * 1.5) - 800 * n);
        }
        if (!encoder.write16(block.data(), kRate))
            return false;
    }
    return encoder.stop();
}

} // namespace

int main(int argc, char** argv) {
    std::string path;
    bool mp3 = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mp3") == 0)
            mp3 = true;
        else
            path = argv[i];
    }
    for (const std::string& failure : setupEngine())
        std::fprintf(stderr, "%s\n", failure.c_str());
    if (path.empty()) {
        path = cacheFolder() + (mp3 ? "/hour-192k.mp3" : "/hour.wav");
        if (!fs::exists(path)) {
            std::printf("making %s ...\n", path.c_str());
            if (!makeHour(path, mp3 ? kExportFormatMp3 : kExportFormatWav)) {
                std::fprintf(stderr, "could not make %s\n", path.c_str());
                return 1;
            }
        }
    }

    CEditorFiles files;
    auto start = std::chrono::steady_clock::now();
    if (!files.setOptions(nullptr)) {
        std::fprintf(stderr, "Failed to allocate memory for the editor.\n");
        return 1;
    }
    std::printf("reserve            %8.3f s\n", secondsSince(start));
    CEditorFileEntry& entry = files.currentFile();
    entry.path = path;
    start = std::chrono::steady_clock::now();
    if (!files.loadFile()) {
        std::fprintf(stderr, "Failed to open the sound file.\n");
        return 1;
    }
    std::printf("load               %8.3f s  (%u frames at %d Hz)\n", secondsSince(start),
                entry.frames, entry.rate);

    // Ten minutes in the middle.
    const std::uint32_t first = entry.frames / 2 - 300 * static_cast<std::uint32_t>(entry.rate);
    entry.selectionStart = editorFractionOf(first, entry.frames);
    entry.selectionEnd = editorFractionOf(first + 600 * entry.rate - 1, entry.frames);
    start = std::chrono::steady_clock::now();
    const bool cut = files.cutSelection();
    std::printf("cut 10 min         %8.3f s%s\n", secondsSince(start), cut ? "" : "  (refused)");
    start = std::chrono::steady_clock::now();
    const bool undone = files.undoLast();
    std::printf("undo               %8.3f s%s\n", secondsSince(start), undone ? "" : "  (refused)");
    return cut && undone ? 0 : 1;
}
