// orven-record-bench [MINUTES] [--format wav|mp3|ogg] [--rate HZ] [--busy N]
//
// Plays a frame-counter ramp into the default sink of the sound server, records the sink's
// monitor through the script recorder's worker into a file in /dev/shm and prints where
// frames went. Exits 1 when any frame was lost. Run it through run.sh, which starts a
// private server with a float null sink at the rate.

#include "core/engine/AudioDeviceInfo.h"
#include "core/engine/Recorder.h"
#include "core/model/AudioOptions.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/PlaybackStream.h"
#include "tools/recorder/RecorderWorker.h"

#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace audio = platform::audio;

namespace {

// The ramp climbs by 2^-15 a frame through [-1, 1): exact in float and in 24-bit samples,
// so a lost block shows as a jump in the file.
constexpr int kRampSteps = 65536;

float rampValue(std::uint64_t frame) {
    return static_cast<float>(static_cast<int>(frame % kRampSteps) - kRampSteps / 2) /
           (kRampSteps / 2);
}

struct Arguments {
    double minutes = 10;
    int format = kExportFormatWav;
    unsigned rate = 48000;
    int busy = 0;
};

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--format" && hasValue) {
            const std::string format = argv[++i];
            args.format = format == "mp3"   ? kExportFormatMp3
                          : format == "ogg" ? kExportFormatOgg
                                            : kExportFormatWav;
            if (format != "wav" && format != "mp3" && format != "ogg")
                return false;
        } else if (arg == "--rate" && hasValue) {
            args.rate = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (arg == "--busy" && hasValue) {
            args.busy = std::atoi(argv[++i]);
        } else if (arg[0] != '-') {
            args.minutes = std::atof(arg.c_str());
        } else {
            return false;
        }
    }
    return args.minutes > 0 &&
           getQualityTypeOfRate(static_cast<int>(args.rate)) < kQualityTypeCount;
}

// The monitor of the server's default sink, which the ramp plays into.
int monitorDevice() {
    std::string name;
    bool isDefault = false, isEnabled = false;
    for (int i = 0; CRecorder::getDeviceInfo(i, name, isDefault, isEnabled); ++i)
        if (name.rfind("Monitor of ", 0) == 0)
            return i;
    return -1;
}

// What the ramp in a float or 24-bit WAV file's left channel shows, from its first sound on.
struct RampCheck {
    // The ramp skipped values or went back: frames lost between the server and the file.
    std::int64_t breaks = 0;
    // Silence after which the ramp went on where it stopped: the ramp's own playback ran
    // dry under load and the sink played silence in between; nothing of it was lost.
    std::int64_t playbackGaps = 0;
    // Silence after which the ramp went on further along: the sound server dropped what the
    // ramp's playback wrote late after such an underrun. Neither is lost by the recording,
    // whose losses show as holes (the server's count) or as jumps without silence.
    std::int64_t playbackSkips = 0;
    std::int64_t gapFrames = 0;
};

bool checkRamp(const std::string& path, std::int64_t& frames, RampCheck& check) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    frames = info.frames;
    std::vector<float> block(std::size_t{65536} * static_cast<std::size_t>(info.channels));
    bool first = true;
    float previous = 0;
    std::int64_t silent = 0; // frames of silence since the ramp's last value
    const float step = 2.0f / kRampSteps;
    for (sf_count_t got; (got = sf_readf_float(file, block.data(), 65536)) > 0;) {
        for (sf_count_t f = 0; f < got; ++f) {
            const float value = block[static_cast<std::size_t>(f * info.channels)];
            // The silence before the ramp reached the sink is no loss.
            if (first && value == 0.0f)
                continue;
            const float expected = previous + step >= 1.0f ? -1.0f : previous + step;
            if (!first && value != expected && value == 0.0f) {
                ++silent;
                continue;
            }
            if (silent > 0) {
                ++(value == expected ? check.playbackGaps : check.playbackSkips);
                check.gapFrames += silent;
            } else if (!first && value != expected) {
                ++check.breaks;
            }
            silent = 0;
            first = false;
            previous = value;
        }
    }
    sf_close(file);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: orven-record-bench [MINUTES] [--format wav|mp3|ogg] [--rate HZ] "
                     "[--busy N]\n");
        return 2;
    }
    if (!audio::initOutput(-1, args.rate)) {
        std::fprintf(stderr, "no sound server\n");
        return 2;
    }
    std::atomic<std::uint64_t> played{0};
    auto ramp = audio::PlaybackStream::create(
        {args.rate, 2, audio::SampleFormat::Float32}, [&](void* buffer, std::size_t bytes) {
            auto* out = static_cast<float*>(buffer);
            const std::size_t frames = bytes / 8;
            std::uint64_t at = played.load(std::memory_order_relaxed);
            for (std::size_t f = 0; f < frames; ++f)
                out[2 * f] = out[2 * f + 1] = rampValue(at + f);
            played.store(at + frames, std::memory_order_relaxed);
            return frames * 8;
        });
    if (!ramp || !ramp->play()) {
        std::fprintf(stderr, "the ramp cannot play\n");
        return 2;
    }

    std::atomic<bool> spinning{true};
    std::vector<std::thread> busy;
    for (int i = 0; i < args.busy; ++i)
        busy.emplace_back([&] {
            volatile std::uint64_t n = 0;
            while (spinning.load(std::memory_order_relaxed))
                n = n + 1;
        });

    CAudioOptions options;
    options.recordingDevice = monitorDevice();
    options.qualityType = getQualityTypeOfRate(static_cast<int>(args.rate));
    options.exportFormatType = args.format;
    options.exportSampleType = 1; // 24-bit
    const char* extensions[] = {"wav", "mp3", "ogg"};
    // In memory, so that the disk's timing stays out of the figures; a folder of this run's
    // own, so that nothing placed there beforehand is written through.
    std::string folder = "/dev/shm/orven-record-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "no folder for the recording in /dev/shm\n");
        return 2;
    }
    const std::string path = folder + "/take." + extensions[args.format];
    CRecorderWorker worker;
    std::atomic<int> failure{0};
    if (options.recordingDevice < 0 || !worker.init(&options, [&](int code) { failure = code; }) ||
        !worker.startFile(path)) {
        std::fprintf(stderr, "the recording cannot start\n");
        ::rmdir(folder.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(args.minutes * 60));
    const bool complete = worker.stopFile();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const CRecorderWorker::Counters counters = worker.getCounters();
    worker.close();
    spinning = false;
    for (auto& thread : busy)
        thread.join();
    ramp.reset();
    audio::freeOutput();

    std::int64_t fileFrames = 0;
    RampCheck rampCheck{};
    bool rampRead = true;
    if (args.format == kExportFormatWav)
        rampRead = checkRamp(path, fileFrames, rampCheck);
    else {
        SF_INFO info{};
        if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) {
            fileFrames = info.frames;
            sf_close(file);
        }
    }
    std::remove(path.c_str());
    ::rmdir(folder.c_str());

    const auto& capture = counters.capture;
    std::printf("recorded %.1f s at %u Hz into %s, %d busy threads\n", seconds, args.rate,
                extensions[args.format], args.busy);
    std::printf("frames delivered by the server   %llu\n",
                (unsigned long long)capture.serverFrames);
    std::printf("frames the server reported lost %llu\n", (unsigned long long)capture.serverLost);
    std::printf("frames lost in the capture queue %llu (highest fill %.2f %%)\n",
                (unsigned long long)capture.queueLost,
                100.0 * double(capture.queueHighest) /
                    double(std::max<std::uint64_t>(1, capture.queueCapacity)));
    std::printf("frames lost in the writer ring   %llu (highest fill %.2f %%)\n",
                (unsigned long long)counters.ringLost,
                100.0 * double(counters.ringHighest) /
                    double(std::max<std::uint64_t>(1, counters.ringCapacity)));
    std::printf("frames captured while recording  %llu\n",
                (unsigned long long)counters.framesQueued);
    std::printf("frames written to the encoder    %llu\n",
                (unsigned long long)counters.framesWritten);
    std::printf("frames in the file               %lld%s\n", (long long)fileFrames,
                args.format == kExportFormatWav ? "" : " (decoded, with the codec's padding)");
    if (args.format == kExportFormatWav) {
        std::printf("jumps in the ramp                %lld\n", (long long)rampCheck.breaks);
        std::printf("playback underruns in the ramp   %lld went on, %lld skipped ahead (%lld "
                    "frames of silence)\n",
                    (long long)rampCheck.playbackGaps, (long long)rampCheck.playbackSkips,
                    (long long)rampCheck.gapFrames);
    }

    // A compressed file holds whole codec frames and the encoder's delay: up to 2 frames more.
    const std::int64_t slack = args.format == kExportFormatWav ? 0 : 4096;
    const std::int64_t queued = static_cast<std::int64_t>(counters.framesQueued);
    const bool lost = !complete || failure != 0 || capture.serverLost || capture.queueLost ||
                      counters.ringLost || counters.framesWritten != counters.framesQueued ||
                      fileFrames < queued || fileFrames > queued + slack || !rampRead ||
                      rampCheck.breaks != 0;
    std::printf("%s\n", lost ? "FRAMES LOST" : "no frame lost");
    return lost ? 1 : 0;
}
