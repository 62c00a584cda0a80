// Developer tool: resaves sessions through the document, and renders sessions (from a file
// or built in) through the mixer's export path into a 32-bit float WAV file, timing the
// render.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "MusicCapture.h"
#include "ReferenceSessions.h"
#include "core/base/Random.h"
#include "core/engine/AudioMixer.h"
#include "core/engine/EngineMessage.h"
#include "core/engine/EngineSetup.h"
#include "core/engine/FileEncoder.h"
#include "core/model/AtomicFile.h"
#include "core/model/OrvenDoc.h"
#include "core/music/MidiSynth.h"
#include "platform/audio/AudioDevices.h"

namespace {

// Returns 2, so main can return usage() directly and a wrong command line differs from work that
// failed, which returns 1.
int usage(const char* program) {
    std::fprintf(
        stderr,
        "usage: %s --resave OUT.orv IN.orv\n"
        "       %s IN.orv OUT.wav [--rate HZ] [--seed N] [--threads N] [--write-midi FILE]\n"
        "       %s --reference plain|rich|music|all-kinds|file-kinds OUT.wav [--rate HZ] [--seed "
        "N] [--threads N] [--length SECONDS] [--write-midi FILE]\n",
        program, program, program);
    return 2;
}

void printMessage(const std::string& caption, const std::string& text, const std::string& details) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (!details.empty())
        std::fprintf(stderr, "%s\n", details.c_str());
}

// The output comes first, as on the command line. The save runs only after a successful open, so a
// refused input writes nothing to the output path.
int resave(COrvenDoc& doc, const char* out, const char* in) {
    if (!doc.OnOpenDocument(in))
        return 1;
    return doc.OnSaveDocument(out) ? 0 : 1;
}

// The error callback keeps a reference to the caller's renderError, so that string must outlive
// the returned parameters and any mixer started with them; play and render declare it before both.
CMixerStartParams startParams(COrvenDoc& doc, unsigned rate, std::string& renderError) {
    CMixerStartParams params = makeSessionStartParams(doc, rate);
    params.errorWindow = [&](const CMixerFailure& failure) { renderError = failure.text(); };
    return params;
}

// User plus system time of the whole process, all threads together. Callers subtract two readings,
// and with several rendering threads the difference can exceed the wall time over the same span.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Plays through the default output for the given time and prints the processor time the
// process used, as a share of one core.
int play(COrvenDoc& doc, double seconds) {
    std::string renderError;
    const CMixerStartParams params = startParams(doc, 44100, renderError);
    if (!platform::audio::initOutput(-1, 44100)) {
        std::fprintf(stderr, "the default playback device could not be opened\n");
        return 1;
    }
    CAudioMixer mixer;
    const double before = processSeconds();
    const auto began = std::chrono::steady_clock::now();
    if (!mixer.startPlayback(params))
        return 1;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double position = mixer.getPlaybackPosition();
    mixer.stopPlayback();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double used = processSeconds() - before;
    platform::audio::freeOutput();
    // The sleep does not watch for failures: one that happens during playback is noticed only
    // here, and its text is what the callback left in renderError.
    if (mixer.hasError()) {
        std::fprintf(stderr, "%s: %s\n", kAudioMixerCaption, renderError.c_str());
        return 1;
    }
    // For example, 0.5 s of processor time over 10 s of wall time prints as 5.00 %.
    std::printf("played %.2f s in %.2f s, processor %.3f s: %.2f %% of one core\n", position, wall,
                used, 100.0 * used / wall);
    return 0;
}

// The notes of the session's first music segment as a standard MIDI file, for the
// synthesizer's own player to render beside the mixer.
int writeMidi(COrvenDoc& doc, const std::string& path, unsigned rate) {
    // The file makes a quarter note of 10 ms and one tick of each frame, so rate / 100 must be
    // whole: 44100 gives 441 ticks, while 44110 would need 441.1.
    if (rate % 100 != 0) {
        std::fprintf(stderr, "--write-midi needs a rate that is a multiple of 100 Hz\n");
        return 1;
    }
    CMusicCapture capture;
    std::string error;
    if (!captureMusic(doc, rate, capture, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const CMidiFile file =
        makeStandardMidiFile(capture.events, CMidiSynth::kDrumChannel, rate, capture.frames);
    if (!writeFileAtomically(path, file.bytes, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("midi: %zu events to the synthesizer, %d notes on a file channel that held their "
                "key, composer alone %.3f s of processor\n",
                capture.events.size(), file.collisions, capture.seconds);
    // The synthesizer's own player with the lane's settings.
    std::printf("peer: fluidsynth -ni -q -R 0 -C 0 -g 1.3 -o synth.polyphony=512 -o "
                "synth.cpu-cores=1 -o synth.threadsafe-api=0 -r %u -O float -F OUT.wav '%s' '%s'\n",
                rate, CMidiSynth::getSoundfontPath().c_str(), path.c_str());
    return 0;
}

int render(COrvenDoc& doc, const std::string& out, unsigned rate, int threads) {
    std::string renderError;
    CMixerStartParams params = startParams(doc, rate, renderError);
    params.renderThreads = threads;

    CFileEncoder encoder;
    if (!encoder.start(out, 2, kExportFormatWav, 0, 3, rate, false, true))
        return 1;
    CAudioMixer mixer;
    // Opening the encoder stays outside both measurements; starting the export and closing the
    // file fall inside them.
    const auto began = std::chrono::steady_clock::now();
    const double processorBefore = processSeconds();
    if (!mixer.startExport(params))
        return 1;
    std::vector<float> block(2 * kMixerBlockFrames);
    const FrameCount endFrame = mixer.getEndFrame();
    FrameCount rendered = 0;
    double renderSeconds = 0.0;
    while (rendered < endFrame) {
        const auto before = std::chrono::steady_clock::now();
        // The last pass asks for just the remaining frames, so as not to run past endFrame. Only
        // the frames the mixer reports are written and counted, which may be fewer than asked for.
        const unsigned frames = mixer.pullBlock(
            block.data(),
            static_cast<unsigned>(std::min<FrameCount>(endFrame - rendered, kMixerBlockFrames)));
        // Covers pullBlock alone, so the render figures leave out the encoder's writes, which the
        // wall time includes.
        renderSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        // The error is tested ahead of the empty block, so a failure that yields no frames is
        // reported instead of passing for an early end of the session.
        if (mixer.hasError()) {
            std::fprintf(stderr, "%s: %s\n", kAudioMixerCaption, renderError.c_str());
            return 1;
        }
        if (frames == 0)
            break;
        if (!encoder.writeFloat(block.data(), frames))
            return 1;
        rendered += frames;
    }
    mixer.stopExport();
    if (!encoder.stop())
        return 1;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double processor = processSeconds() - processorBefore;
    // The duration comes from the frames really rendered: 160000 frames at 8000 Hz are 20 s, and a
    // wall time of 0.5 s then gives a factor of 40.0.
    const double audio = static_cast<double>(rendered) / rate;
    std::printf("frames %llu, wall %.3f s (render %.3f s), real-time factor %.1f (render %.1f), "
                "processor %.3f s\n",
                static_cast<unsigned long long>(rendered), wall, renderSeconds, audio / wall,
                audio / renderSeconds, processor);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage(argv[0]);
    COrvenDoc doc;
    CDocumentUi ui;
    ui.showMessage = printMessage;
    doc.setUserInterface(ui);
    doc.startupDone = true;
    // Installed before setupEngine, so that messages the engine sends during set-up are printed
    // too.
    installEngineMessageSink(
        [](const CEngineMessage& m) { printMessage(m.caption, m.text, m.details); });
    // Set up as the studio is, so that a session renders here as it plays there.
    for (const std::string& failure : setupEngine())
        std::fprintf(stderr, "%s\n", failure.c_str());

    if (std::strcmp(argv[1], "--resave") == 0)
        return argc == 4 ? resave(doc, argv[2], argv[3]) : usage(argv[0]);
    if (std::strcmp(argv[1], "--play") == 0) {
        // Text that does not start with a number gives 0, which the range check below turns into
        // the usage, as it does a missing argument.
        const double seconds = argc >= 4 ? std::strtod(argv[2], nullptr) : 0.0;
        if (seconds <= 0.0 || seconds > 3600.0)
            return usage(argv[0]);
        if (argc == 5 && std::strcmp(argv[3], "--reference") == 0) {
            if (!buildReferenceSession(argv[4], doc)) {
                std::fprintf(stderr, "unknown reference session: %s\n", argv[4]);
                return 1;
            }
        } else if (argc != 4 || !doc.OnOpenDocument(argv[3])) {
            // With argc at 4 the file was tried and would not open, which is 1; any other count
            // here is a wrong command line.
            return argc == 4 ? 1 : usage(argv[0]);
        }
        return play(doc, seconds);
    }

    const bool reference = std::strcmp(argv[1], "--reference") == 0;
    const int first = reference ? 2 : 1;
    // From argv[first] on there must be an input, an output and then options in pairs. IN.orv
    // OUT.wav --rate 8000 makes 4 words and passes; without the 8000 it makes 3 and is refused, so
    // the loop below can always read argv[option + 1].
    if (argc < first + 2 || (argc - first) % 2 != 0)
        return usage(argv[0]);
    unsigned rate = 44100;
    int threads = 0;
    long length = 0;
    bool seeded = false;
    const char* midiPath = nullptr;
    for (int option = first + 2; option < argc; option += 2) {
        const long value = std::strtol(argv[option + 1], nullptr, 10);
        if (std::strcmp(argv[option], "--rate") == 0 && value >= 8000 && value <= 192000) {
            rate = static_cast<unsigned>(value);
        } else if (std::strcmp(argv[option], "--seed") == 0 && value >= 0 && value <= 0xFFFFFFFFL) {
            fixRandomSeed(static_cast<std::uint32_t>(value));
            seeded = true;
        } else if (std::strcmp(argv[option], "--threads") == 0 && value >= 1 && value <= 256) {
            threads = static_cast<int>(value);
        } else if (reference && std::strcmp(argv[option], "--length") == 0 && value >= 1 &&
                   value <= 86400) {
            // Accepted for built-in sessions only; with a session file --length falls through to
            // the usage.
            length = value;
        } else if (std::strcmp(argv[option], "--write-midi") == 0) {
            midiPath = argv[option + 1];
        } else {
            return usage(argv[0]);
        }
    }
    // The segment's start seeds its performance from the clock; the file and the render
    // must play the same one.
    if (midiPath && !seeded)
        fixRandomSeed(1);
    if (reference) {
        if (!buildReferenceSession(argv[first], doc)) {
            std::fprintf(stderr, "unknown reference session: %s\n", argv[first]);
            return 1;
        }
        // Has to follow buildReferenceSession, which sets 1200 for plain, rich and music; 0 means
        // the option was not given.
        if (length > 0)
            doc.length = static_cast<int>(length);
    } else if (!doc.OnOpenDocument(argv[first])) {
        return 1;
    }
    if (midiPath) {
        // The MIDI file comes first, so a session without music or a refused rate ends the run
        // before the WAV file is started.
        if (const int failed = writeMidi(doc, midiPath, rate))
            return failed;
    }
    return render(doc, argv[first + 1], rate, threads);
}
