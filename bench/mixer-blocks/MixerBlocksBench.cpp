// Plays a 12 s session on the null device in real time, a tone throughout, once alone and
// once with external audio segments of a file (argument 1) starting every 2 s, and prints
// the mixer thread's longest block render and the late frames side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/engine/AudioMixer.h"
#include "core/engine/SessionStepper.h"
#include "core/model/Graph.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "platform/audio/AudioDevices.h"

namespace {

constexpr unsigned kLength = 12;

// Takes from and to in seconds and stores them as fractions of the session: 3.0 to 4.5 becomes
// 0.25 to 0.375 of the 12 s. The track's type picks the kind of segment, so file matters only on
// an external audio track; on a tone track the cast below gives null.
void addSegment(CTracks& tracks, int track, double from, double to, const std::string& file) {
    std::unique_ptr<CSegment> made = CSegments::createSegment(tracks.getTrack(track).type);
    made->start = from / kLength;
    made->end = to / kLength;
    if (auto* music = dynamic_cast<CSegmentMusicExt*>(made.get())) {
        music->path = file;
        music->trimEnd = 3600.0;
    }
    tracks.getTrack(track).segments.insertSegment(std::move(made));
}

struct Result {
    double longestRender = 0.0;
    unsigned long lateFrames = 0;
};

Result play(const std::string& file) {
    CTracks tracks;
    CGraph master;
    master.setConstant(0.5);
    addSegment(tracks, tracks.addTrack(-1, TypeTrack::Tone), 0.0, kLength, {});
    if (!file.empty()) {
        const int track = tracks.addTrack(-1, TypeTrack::ExternalAudio);
        // Starts fall at 1, 3, 5, 7 and 9 s; 11 fails the test because 11 + 1 is not below 12.
        // Each segment lasts 1.5 s, which leaves 0.5 s of tone alone before the next start, and
        // the last one ends at 10.5 s.
        for (unsigned start = 1; start + 1 < kLength; start += 2) {
            addSegment(tracks, track, start, start + 1.5, file);
        }
    }
    CMixerStartParams params;
    params.tracks = &tracks;
    params.sampleRate = 44100;
    params.sessionLength = kLength;
    params.masterCurve = &master;
    // Declared after tracks and master, so destroyed before them: params gives the mixer only
    // their addresses.
    CAudioMixer mixer;
    Result result;
    if (!mixer.startPlayback(params)) {
        return result;
    }
    // Leaves at 11.5 s, after the last file segment has ended and before the session runs out.
    while (mixer.getPlaybackPosition() < kLength - 0.5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const CMixerBlockTime& time : mixer.takeBlockTimes()) {
            result.longestRender = std::max(result.longestRender, double{time.render});
            result.lateFrames += time.lateFrames;
        }
    }
    mixer.stopPlayback();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s sound-file\n", argv[0]);
        return 2;
    }
    // The pacing is chosen before the output opens, and both runs share that one output.
    platform::audio::setNullPacing(platform::audio::NullPacing::RealTime);
    if (!platform::audio::initOutput(0, 44100)) {
        return 1;
    }
    const Result alone = play({});
    const Result withFiles = play(argv[1]);
    std::printf("%-28s %18s %12s\n", "session", "longest block ms", "late frames");
    std::printf("%-28s %18.3f %12lu\n", "tone only", alone.longestRender * 1000.0,
                alone.lateFrames);
    std::printf("%-28s %18.3f %12lu\n", "tone, file segments start",
                withFiles.longestRender * 1000.0, withFiles.lateFrames);
    platform::audio::freeOutput();
    return 0;
}
