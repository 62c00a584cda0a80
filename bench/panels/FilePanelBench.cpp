// What one step of a Gap drag in the voice panel costs: CSegment::updateFileInfo of a voice
// segment of 40 MP3 files (20 s each, made once by ffmpeg in $XDG_CACHE_HOME), with the
// lengths measured anew at every change (the probe's memory emptied) and as the panel meets
// them (each file measured once). orven-filepanel-bench [CHANGES]
#include "core/engine/AudioFileDurationProbe.h"
#include "core/engine/EngineSetup.h"
#include "core/model/SegmentSuggestions.h"
#include "testsupport/Programs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 40;

fs::path cacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path folder = cache && *cache ? fs::path(cache) : fs::path(home ? home : "/tmp") / ".cache";
    folder /= "orven-filepanel-bench";
    fs::create_directories(folder);
    return folder;
}

std::vector<std::string> makeFiles() {
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        const fs::path path = cacheFolder() / ("voice" + std::to_string(i) + ".mp3");
        if (!fs::exists(path)) {
            const std::string graph =
                "sine=frequency=" + std::to_string(200 + 10 * i) + ":sample_rate=44100:duration=20";
            const int status =
                testsupport::runProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", graph,
                                         "-b:a", "128k", path.string()});
            if (status != 0) {
                std::fprintf(stderr, "ffmpeg failed on %s\n", path.c_str());
                return {};
            }
        }
        paths.push_back(path.string());
    }
    return paths;
}

struct Figures {
    double mean = 0, worst = 0;
};

template <class Step> Figures measure(int changes, Step step) {
    Figures figures;
    for (int i = 0; i < changes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        figures.mean += ms / changes;
        figures.worst = std::max(figures.worst, ms);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    for (const std::string& failure : setupEngine())
        std::fprintf(stderr, "%s\n", failure.c_str());
    const std::vector<std::string> paths = makeFiles();
    if (paths.empty())
        return 1;
    CSegmentSuggestions voice;
    for (const std::string& path : paths)
        voice.files.push_back({path, false});

    // A drag goes up and down the row's range 0..30 s.
    const auto gapChange = [&voice](int i) {
        voice.gap.setValue(static_cast<double>(i % 31));
        voice.updateFileInfo(1200, 44100);
    };
    const int coldChanges = std::min(changes, 10);
    const Figures cold = measure(coldChanges, [&](int i) {
        installAudioFileDurationProbe(); // forgets what was measured
        gapChange(i);
    });
    const Figures warm = measure(changes, gapChange);
    std::printf("voice segment of %d MP3 files, %.3f s\n", kFiles, voice.fileDuration);
    std::printf("measured anew: %d changes, mean %.2f ms, worst %.2f ms\n", coldChanges, cold.mean,
                cold.worst);
    std::printf("measured once: %d changes, mean %.4f ms, worst %.4f ms\n", changes, warm.mean,
                warm.worst);
    return 0;
}
