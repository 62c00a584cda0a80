#pragma once

#include "core/engine/EngineMessage.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/engine/CollectedMessages.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A document built in code: tone segments on one tone track, settings in a file of its own.
struct CExportTestSession {
    std::unique_ptr<COrvenDoc> doc;

    explicit CExportTestSession(int lengthSeconds = 3) {
        platform::settings::useSettingsFile(testsupport::fixturePath("settings.conf"));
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
