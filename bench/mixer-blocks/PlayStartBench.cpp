// Plays a session as long as a sound file (argument 1, e.g. an hour of MP3) whose external
// audio segment covers it, from cursors inside the file on the null device in real time,
// and prints how long after Play the first sound is heard.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/engine/AudioFileReader.h"
#include "core/engine/AudioMixer.h"
#include "core/model/Graph.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/Segments.h"
#include "platform/audio/AudioDevices.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double returned = -1.0; // ms until startPlayback returned
    double heard = -1.0;    // ms until the output level showed sound; negative when none came
};

Start playFrom(CTracks& tracks, unsigned length, double cursor) {
    CGraph master;
    master.setConstant(0.5);
    CMixerStartParams params;
    params.tracks = &tracks;
    params.sampleRate = 44100;
    params.sessionLength = length;
    params.startFraction = cursor;
    params.masterCurve = &master;
    CAudioMixer mixer;
    const auto clicked = Clock::now();
    auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - clicked).count();
    };
    Start start;
    if (!mixer.startPlayback(params))
        return start;
    start.returned = since();
    while (Clock::now() - clicked < std::chrono::seconds(5)) {
        double left = 0.0;
        double right = 0.0;
        mixer.getOutputLevel(left, right);
        if (left > 0.01 || right > 0.01) {
            start.heard = since();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    mixer.stopPlayback();
    return start;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s long-sound-file\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1];
    const double seconds = CAudioFileReader::probeDuration(file);
    if (seconds < 10.0) {
        std::fprintf(stderr, "%s: not a sound file of 10 s or more\n", file.c_str());
        return 1;
    }
    platform::audio::setNullPacing(platform::audio::NullPacing::RealTime);
    if (!platform::audio::initOutput(0, 44100))
        return 1;
    const auto length = static_cast<unsigned>(std::floor(seconds));
    CTracks tracks;
    const int track = tracks.addTrack(-1, TypeTrack::ExternalAudio);
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::ExternalAudio);
    made->start = 0.0;
    made->end = 1.0;
    made->fadeInSeconds = 0.0;
    auto& music = static_cast<CSegmentMusicExt&>(*made);
    music.path = file;
    music.trimEnd = seconds;
    tracks.getTrack(track).segments.insertSegment(std::move(made));
    std::printf("%-10s %14s %12s\n", "cursor", "Play done ms", "heard ms");
    for (const double cursor : {0.1, 0.5, 0.9, 0.5, 0.1}) {
        const Start start = playFrom(tracks, length, cursor);
        std::printf("%9.0f%% %14.1f %12.1f\n", cursor * 100.0, start.returned, start.heard);
    }
    platform::audio::freeOutput();
    return 0;
}
