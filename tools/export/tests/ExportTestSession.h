#pragma once

#include "core/engine/EngineMessage.h"
#include "core/engine/tests/EngineTestSupport.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "platform/settings/SettingsStore.h"

#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A scratch folder of this test process.
inline std::string exportScratch() {
    std::string folder = std::string(ORVEN_TEST_TMP) + "/export-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

// A document built in code: tone segments on one tone track, settings in a file of its own.
struct CExportTestSession {
    std::unique_ptr<COrvenDoc> doc;

    explicit CExportTestSession(int lengthSeconds = 3) {
        platform::settings::useSettingsFile(exportScratch() + "/settings.conf");
        doc = std::make_unique<COrvenDoc>();
        doc->length = lengthSeconds;
        doc->tracks.addTrack(-1, TypeTrack::Tone);
    }

    CSegmentTone& addTone(double startSeconds, double endSeconds, double carrier = 220.0) {
        auto& tone = static_cast<CSegmentTone&>(addSegment(0, startSeconds, endSeconds));
        tone.carrier.setValue(carrier);
        return tone;
    }

    // On a noise track of its own.
    CSegmentNoise& addNoise(double startSeconds, double endSeconds) {
        const int track = doc->tracks.addTrack(-1, TypeTrack::Noise);
        return static_cast<CSegmentNoise&>(addSegment(track, startSeconds, endSeconds));
    }

    CSegment& addSegment(int trackIndex, double startSeconds, double endSeconds) {
        CTrack& track = doc->tracks.getTrack(trackIndex);
        std::unique_ptr<CSegment> made = CSegments::createSegment(track.type);
        CSegment& segment = *made;
        segment.start = startSeconds / doc->length;
        segment.end = endSeconds / doc->length;
        segment.fadeInSeconds = 0.0;
        segment.fadeOutSeconds = 0.0;
        track.segments.insertSegment(std::move(made));
        return segment;
    }
};

// What ffprobe reads of the first audio stream.
struct CProbedStream {
    std::string codec;
    unsigned rate = 0;
    unsigned channels = 0;
    double seconds = 0.0;
};

inline CProbedStream probeStream(const std::string& path) {
    CProbedStream probed;
    const std::string command = "ffprobe -v error -select_streams a:0 -show_entries "
                                "stream=codec_name,sample_rate,channels:format=duration "
                                "-of default=nw=1 '" +
                                path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return probed;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        auto value = [&](const char* key) {
            std::string prefix = std::string(key) + "=";
            return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : std::string();
        };
        if (auto v = value("codec_name"); !v.empty())
            probed.codec = v.substr(0, v.find('\n'));
        if (auto v = value("sample_rate"); !v.empty())
            probed.rate = static_cast<unsigned>(std::stoul(v));
        if (auto v = value("channels"); !v.empty())
            probed.channels = static_cast<unsigned>(std::stoul(v));
        if (auto v = value("duration"); !v.empty() && v.rfind("N/A", 0) != 0)
            probed.seconds = std::stod(v);
    }
    ::pclose(pipe);
    return probed;
}

// Every frame of a WAV file as interleaved floats.
inline std::vector<float> readWavFrames(const std::string& path, SF_INFO& info) {
    info = {};
    std::vector<float> frames;
    if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) {
        frames.resize(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_float(file, frames.data(), info.frames);
        sf_close(file);
    }
    return frames;
}

// Whether a temporary file of the export is left beside path.
inline bool leftoversBeside(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + ".";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Frames that decoding the file gives (encoder delay and padding dropped).
inline long decodedFrames(const std::string& path) {
    const std::string command =
        "ffmpeg -nostdin -v error -i '" + path + "' -f s16le -ac 2 - 2>/dev/null | wc -c";
    long bytes = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%ld", &bytes) != 1)
            bytes = -1;
        ::pclose(pipe);
    }
    return bytes < 0 ? -1 : bytes / 4;
}
