// Export speed of orven-render's reference sessions, beside the bare render of the same
// session (mixer blocks straight into a float WAV, as orven-render writes it).
// orven-export-bench [MINUTES]: the sessions cut to that length (20 by default).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "bench/orven-render/ReferenceSessions.h"
#include "core/engine/EngineSetup.h"
#include "core/model/OrvenDoc.h"
#include "tools/export/ExportRender.h"

namespace {

// The machine is shared: the best of a few runs.
constexpr int kRuns = 3;

template <typename Work> double bestOf(Work work) {
    double best = -1.0;
    for (int i = 0; i < kRuns; ++i) {
        const double took = work();
        if (took < 0.0)
            return took;
        best = best < 0.0 ? took : std::min(best, took);
    }
    return best;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double bareRender(COrvenDoc& doc, const std::string& path, unsigned pull) {
    const auto start = std::chrono::steady_clock::now();
    CAudioMixer mixer;
    const CMixerStartParams params = makeSessionStartParams(doc, 44100);
    if (!mixer.startExport(params))
        return -1.0;
    CFileEncoder encoder;
    if (!encoder.start(path, 2, kExportFormatWav, 3, 3, 44100, false, true))
        return -1.0;
    std::vector<float> block(2 * kMixerBlockFrames);
    while (unsigned frames = mixer.pullBlock(block.data(), pull)) {
        if (!encoder.writeFloat(block.data(), frames))
            return -1.0;
    }
    mixer.stopExport();
    return encoder.stop() ? secondsSince(start) : -1.0;
}

double exportRender(COrvenDoc& doc, const std::string& path, const CExportFormat& format) {
    const auto start = std::chrono::steady_clock::now();
    CExportRender render(doc, path);
    render.setFormat(format);
    // What the dialog does at a refresh: format the texts.
    std::string shown;
    render.setListener({.started = {}, .progress = [&](double fraction, const std::string& left) {
                            shown = std::to_string(fraction) + left;
                        }});
    return render.run() == CExportRender::Result::Completed ? secondsSince(start) : -1.0;
}

} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 20;
    for (const std::string& failure : setupEngine())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::string folder =
        (std::filesystem::temp_directory_path() / "orven-export-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "no folder for the exported files\n");
        return 1;
    }
    struct Kind {
        const char* name;
        CExportFormat format;
    };
    const Kind kinds[] = {{"wav-float", {kExportFormatWav, 3, 3, 44100}},
                          {"wav-16", {kExportFormatWav, 3, 0, 44100}},
                          {"mp3-192", {kExportFormatMp3, 3, 0, 44100}},
                          {"ogg-192", {kExportFormatOgg, 3, 0, 44100}}};
    std::printf("session  what        seconds  x real time  (%d minutes at 44100 Hz, best of %d)\n",
                minutes, kRuns);
    for (const char* session : {"plain", "rich"}) {
        COrvenDoc doc;
        buildReferenceSession(session, doc);
        doc.length = 60 * minutes;
        const double length = 60.0 * minutes;
        const double bare =
            bestOf([&] { return bareRender(doc, folder + "/bare.wav", kMixerBlockFrames); });
        std::printf("%-8s %-10s %8.2f %10.0fx\n", session, "bare", bare, length / bare);
        const double bare1000 =
            bestOf([&] { return bareRender(doc, folder + "/bare.wav", kExportBlockFrames); });
        std::printf("%-8s %-10s %8.2f %10.0fx\n", session, "bare-1000", bare1000,
                    length / bare1000);
        for (const Kind& kind : kinds) {
            const double took =
                bestOf([&] { return exportRender(doc, folder + "/" + kind.name, kind.format); });
            std::printf("%-8s %-10s %8.2f %10.0fx", session, kind.name, took, length / took);
            if (kind.format.formatType == kExportFormatWav && kind.format.sampleType == 3)
                std::printf("  (%+.1f %% over bare)", 100.0 * (took / bare - 1.0));
            std::printf("\n");
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
