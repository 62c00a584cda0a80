// Export speed of orven-render's reference sessions, beside the bare render of the same
// session (mixer blocks straight into a float WAV, as orven-render writes it) and beside
// outside programs run in the same call: sox making like content, lame and oggenc encoding
// the exported 16-bit WAV of plain.
// orven-export-bench [MINUTES]: the sessions cut to that length (20 by default).
// orven-export-bench cd [MINUTES]: only the audio-CD conversion of "End of Export": plain
// exported to a 74-minute MP3 (192 kbps, 48 kHz, the most a CD holds; MINUTES for a shorter
// one to profile) and converted to the CD's WAV.
// orven-export-bench MINUTES wav-16 [SESSION]: only the 16-bit WAV exports and sox, for
// side-by-side runs of two builds; with SESSION (plain or rich) only that one, to profile it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/orven-render/ReferenceSessions.h"
#include "core/engine/EngineSetup.h"
#include "core/model/OrvenDoc.h"
#include "tools/export/CdWaveFile.h"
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

// Runs a program found on PATH with its output discarded; seconds, or -1 when it failed.
double runProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return secondsSince(start);
}

void printPeer(const char* what, double seconds, double length, double ours) {
    if (seconds < 0.0) {
        std::printf("peer     %-10s  (not run)\n", what);
        return;
    }
    std::printf("peer     %-10s %8.2f %10.0fx  (the export above: %.2f x its time)\n", what,
                seconds, length / seconds, ours / seconds);
}

// This thread's time on a processor and its time runnable but waiting for one (the
// scheduler's own counts), in seconds.
struct ThreadTimes {
    double running = 0.0;
    double waiting = 0.0;
};
ThreadTimes threadTimes() {
    ThreadTimes times;
    if (std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long running = 0, waiting = 0;
        if (std::fscanf(file, "%llu %llu", &running, &waiting) == 2)
            times = {static_cast<double>(running) * 1e-9, static_cast<double>(waiting) * 1e-9};
        std::fclose(file);
    }
    return times;
}

// One conversion: where its time went.
struct CdConversion {
    double seconds = -1.0; // the whole call
    double loop = 0.0;     // up to the 100 % refresh: reading, converting and writing
    double loopCpu = 0.0;  // of which this thread ran on a processor
    double loopWait = 0.0; // and waited for one (the rest it waited for the disk)
    double finish = 0.0;   // after it: completing the file (flush, sync, rename)
    int refreshes = 0;
    double longestGap = 0.0;
};

// The conversion step of a burn, as the dialog runs it: each grown percentage is a refresh
// (status text and bar); the longest time between two refreshes is printed.
void cdConversionRun(const std::string& folder, int minutes) {
    COrvenDoc doc;
    buildReferenceSession("plain", doc);
    doc.length = 60 * minutes;
    const std::string source = folder + "/cd-source.mp3";
    const double exported = exportRender(doc, source, {kExportFormatMp3, 3, 0, 48000});
    if (exported < 0.0) {
        std::fprintf(stderr, "the MP3 export failed\n");
        return;
    }
    const double length = 60.0 * minutes;
    std::printf("plain    mp3-48k    %8.2f %10.0fx  (the export, %d minutes)\n", exported,
                length / exported, minutes);
    CdConversion best;
    for (int run = 0; run < kRuns; ++run) {
        CdConversion one;
        auto last = std::chrono::steady_clock::now();
        const auto start = last;
        const ThreadTimes before = threadTimes();
        std::string shown;
        const bool converted = convertToCdWave(
            source, folder + "/cd.wav", [] { return true; },
            [&](int percent) {
                ++one.refreshes;
                shown = std::to_string(percent) + "%";
                one.longestGap = std::max(one.longestGap, secondsSince(last));
                last = std::chrono::steady_clock::now();
                if (percent == 100) {
                    one.loop = secondsSince(start);
                    const ThreadTimes now = threadTimes();
                    one.loopCpu = now.running - before.running;
                    one.loopWait = now.waiting - before.waiting;
                }
            });
        if (!converted) {
            std::fprintf(stderr, "the conversion failed\n");
            return;
        }
        one.seconds = secondsSince(start);
        one.finish = one.seconds - one.loop;
        std::printf("         cd-convert %8.2f %10.0fx  (loop %.2f s: running %.2f s, waiting for "
                    "a processor %.2f s; finishing %.2f s; %d refreshes, longest gap %.3f s)\n",
                    one.seconds, length / one.seconds, one.loop, one.loopCpu, one.loopWait,
                    one.finish, one.refreshes, one.longestGap);
        if (best.seconds < 0.0 || one.seconds < best.seconds)
            best = one;
    }
    std::printf("plain    cd-convert %8.2f %10.0fx  (best of %d; %d refreshes, longest gap "
                "%.3f s)\n",
                best.seconds, length / best.seconds, kRuns, best.refreshes, best.longestGap);
}

} // namespace

int main(int argc, char** argv) {
    const bool cdOnly = argc > 1 && std::string(argv[1]) == "cd";
    const int cdMinutes = cdOnly && argc > 2 ? std::max(1, std::atoi(argv[2])) : 74;
    const int minutes = argc > 1 && !cdOnly ? std::atoi(argv[1]) : 20;
    const bool wav16Only = argc > 2 && !cdOnly && std::string(argv[2]) == "wav-16";
    const std::string onlySession = wav16Only && argc > 3 ? argv[3] : "";
    for (const std::string& failure : setupEngine())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::string folder =
        (std::filesystem::temp_directory_path() / "orven-export-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "no folder for the exported files\n");
        return 1;
    }
    if (cdOnly) {
        cdConversionRun(folder, cdMinutes);
        std::filesystem::remove_all(folder);
        return 0;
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
        if (!onlySession.empty() && onlySession != session)
            continue;
        COrvenDoc doc;
        buildReferenceSession(session, doc);
        doc.length = 60 * minutes;
        const double length = 60.0 * minutes;
        double bare = 0.0;
        if (!wav16Only) {
            bare = bestOf([&] { return bareRender(doc, folder + "/bare.wav", kMixerBlockFrames); });
            std::printf("%-8s %-10s %8.2f %10.0fx\n", session, "bare", bare, length / bare);
            const double bare1000 =
                bestOf([&] { return bareRender(doc, folder + "/bare.wav", kExportBlockFrames); });
            std::printf("%-8s %-10s %8.2f %10.0fx\n", session, "bare-1000", bare1000,
                        length / bare1000);
        }
        for (const Kind& kind : kinds) {
            if (wav16Only && std::string(kind.name) != "wav-16")
                continue;
            const std::string path = folder + "/" + kind.name;
            const double took = bestOf([&] { return exportRender(doc, path, kind.format); });
            std::printf("%-8s %-10s %8.2f %10.0fx", session, kind.name, took, length / took);
            if (kind.format.formatType == kExportFormatWav && kind.format.sampleType == 3)
                std::printf("  (%+.1f %% over bare)", 100.0 * (took / bare - 1.0));
            std::printf("\n");
            if (std::string(session) != "plain")
                continue;
            // Like content at the same rate and sample size: two tones 10 Hz apart and pink
            // noise, mixed into two channels.
            if (kind.format.formatType == kExportFormatWav && kind.format.sampleType == 0) {
                const std::string seconds = std::to_string(60 * minutes);
                printPeer("sox synth", bestOf([&] {
                              return runProgram({"sox", "-n", "-r", "44100", "-b", "16",
                                                 folder + "/sox.wav", "synth", seconds, "sine",
                                                 "195", "sine", "205", "pinknoise", "remix", "1,3",
                                                 "2,3"});
                          }),
                          length, took);
            }
            const std::string wav16 = folder + "/wav-16";
            if (kind.format.formatType == kExportFormatMp3)
                printPeer("lame", bestOf([&] {
                              return runProgram(
                                  {"lame", "--quiet", "-b", "192", wav16, folder + "/peer.mp3"});
                          }),
                          length, took);
            if (kind.format.formatType == kExportFormatOgg)
                printPeer("oggenc", bestOf([&] {
                              return runProgram({"oggenc", "--quiet", "-b", "192", "-o",
                                                 folder + "/peer.ogg", wav16});
                          }),
                          length, took);
        }
    }
    if (!wav16Only)
        cdConversionRun(folder, cdMinutes);
    std::filesystem::remove_all(folder);
    return 0;
}
