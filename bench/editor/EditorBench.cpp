// Sound editor speed on an hour of 44.1 kHz stereo, in the editor window on an offscreen host
// at 1920 x 1080: opening the file, painting, wheel zoom and scroll paints, and cutting and
// undoing ten minutes in its middle with the paint after each. orven-editor-bench [FILE] [--mp3]:
// without FILE it makes, once, an hour-long WAV (with --mp3 the same as MP3 at 192 kbps) in
// $XDG_CACHE_HOME.
#include "core/engine/EngineSetup.h"
#include "core/engine/FileEncoder.h"
#include "platform/testhost/TestHost.h"
#include "tools/editor/DlgEditor.h"
#include "tools/editor/EditorFrames.h"
#include "tools/editor/EditorViewport.h"

#include <algorithm>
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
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

    platform::testhost::TestHost host;
    CDlgEditor editor;
    editor.path = path;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    double loadSeconds = 0, firstPaint = 0, cut = 0, undo = 0;
    std::vector<double> zoomPaints, scrollPaints;
    bool cutDone = false, undone = false;
    auto paint = [&] {
        const auto begin = Clock::now();
        editor.Invalidate();
        host.render(editor.m_hWnd);
        return secondsSince(begin);
    };
    host.whenIdle([&] {
        loadSeconds = secondsSince(start);
        editor.MoveWindow(0, 0, 1920, 1080);
        firstPaint = paint();
        const CRect& wave = editor.regions().waveform;
        CPoint centre = wave.CenterPoint();
        editor.ClientToScreen(&centre);
        host.moveTo(centre);
        for (int i = 0; i < 100; ++i) {
            host.wheel(120);
            zoomPaints.push_back(paint());
        }
        // Scrolls at zooms spread from 1 to the maximum.
        CEditorFileEntry& entry = editor.model().currentFile();
        const double maxZoom = entry.frames / (wave.Width() / 6.0);
        for (int i = 0; i < 100; ++i) {
            entry.zoom = std::pow(maxZoom, i / 99.0);
            entry.viewStart = 0.3;
            entry.viewEnd = 0.3 + 1 / entry.zoom;
            host.key(VK_RIGHT);
            scrollPaints.push_back(paint());
        }
        editor_viewport::zoomFull(entry);
        const std::uint32_t first = entry.frames / 2 - 300 * static_cast<std::uint32_t>(entry.rate);
        entry.selectionStart = editorFractionOf(first, entry.frames);
        entry.selectionEnd = editorFractionOf(first + 600 * entry.rate - 1, entry.frames);
        auto begin = Clock::now();
        cutDone = editor.model().cutSelection();
        paint();
        cut = secondsSince(begin);
        begin = Clock::now();
        undone = editor.model().undoLast();
        paint();
        undo = secondsSince(begin);
        editor.EndDialog(IDOK);
    });
    if (editor.DoModal() != IDOK || !editor.isLoaded()) {
        std::fprintf(stderr, "Failed to open the sound file.\n");
        return 1;
    }
    const CEditorFileEntry& entry = editor.model().currentFile();
    std::printf("open (load)          %8.3f s  (%u frames at %d Hz)\n", loadSeconds, entry.frames,
                entry.rate);
    std::printf("first paint          %8.3f s  (1920 x 1080)\n", firstPaint);
    std::printf("wheel zoom paint     %8.2f ms median, %.2f ms worst (100 steps)\n",
                1000 * median(zoomPaints), 1000 * worst(zoomPaints));
    std::printf("scroll paint         %8.2f ms median, %.2f ms worst (100 zooms, 1 to max)\n",
                1000 * median(scrollPaints), 1000 * worst(scrollPaints));
    std::printf("cut 10 min + paint   %8.3f s%s\n", cut, cutDone ? "" : "  (refused)");
    std::printf("undo + paint         %8.3f s%s\n", undo, undone ? "" : "  (refused)");
    return cutDone && undone ? 0 : 1;
}
