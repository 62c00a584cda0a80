// Writes the session of the program's gap check and the settings the program starts with:
// 120 s with a tone throughout, external audio of an hour-long file from 12 s, a voice file
// from mid-session, a nature list that changes over to its next file and two music
// segments. Prints the stretches where a segment fades, one "from to name" line each.
// With --play-start it writes the session of the start check instead: the hour-long file
// as external audio from the session's start to its end, an hour long.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/base/Registry.h"
#include "core/engine/AudioFileReader.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusic.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNatureBG.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "platform/settings/SettingsStore.h"

namespace {

constexpr int kSessionSeconds = 120;

template <typename Kind>
Kind& addSegment(COrvenDoc& doc, int track, double from, double to, const char* name) {
    std::unique_ptr<CSegment> made = CSegments::createSegment(doc.tracks.getTrack(track).type);
    auto& segment = static_cast<Kind&>(*made);
    segment.start = from / kSessionSeconds;
    segment.end = to / kSessionSeconds;
    doc.tracks.getTrack(track).segments.insertSegment(std::move(made));
    std::printf("%.3f %.3f %s fade in\n", from, from + segment.fadeInSeconds, name);
    std::printf("%.3f %.3f %s fade out\n", to - segment.fadeOutSeconds, to, name);
    return segment;
}

void useWholeFile(CSegment& segment, const std::string& path) {
    segment.trimStart = 0.0;
    segment.trimEnd = CAudioFileReader::probeDuration(path);
}

bool save(COrvenDoc& doc, const char* path) {
    if (doc.OnSaveDocument(path))
        return true;
    std::fprintf(stderr, "%s: cannot be written\n", path);
    return false;
}

int writeHourSession(const char* path, const std::string& hour) {
    COrvenDoc doc;
    doc.length = CAudioFileReader::probeDuration(hour);
    CTrack& track = doc.tracks.getTrack(doc.tracks.addTrack(-1, TypeTrack::ExternalAudio));
    std::unique_ptr<CSegment> made = CSegments::createSegment(track.type);
    auto& music = static_cast<CSegmentMusicExt&>(*made);
    music.start = 0.0;
    music.end = 1.0;
    music.path = hour;
    useWholeFile(music, hour);
    track.segments.insertSegment(std::move(made));
    return save(doc, path) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--play-start")
        return writeHourSession(argv[2], argv[3]);
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: %s session.orv config-home hour.mp3 voice.mp3 nature1 nature2\n"
                     "       %s --play-start session.orv hour.mp3\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::string hour = argv[3], voiceFile = argv[4], nature1 = argv[5], nature2 = argv[6];
    COrvenDoc doc;
    doc.length = kSessionSeconds;

    auto& tone = addSegment<CSegmentTone>(doc, doc.tracks.addTrack(-1, TypeTrack::Tone), 0.0,
                                          kSessionSeconds, "tone");
    tone.carrier.setValue(200.0);

    const int external = doc.tracks.addTrack(-1, TypeTrack::ExternalAudio);
    auto& music = addSegment<CSegmentMusicExt>(doc, external, 12.0, 100.0, "external audio");
    music.path = hour;
    useWholeFile(music, hour);

    auto& voice = addSegment<CSegmentSuggestions>(doc, doc.tracks.addTrack(-1, TypeTrack::Voice),
                                                  60.0, kSessionSeconds, "voice");
    voice.files = {{voiceFile}};

    // The first file plays for the one minute of Change, then the list changes over.
    auto& nature = addSegment<CSegmentNatureBG>(doc, doc.tracks.addTrack(-1, TypeTrack::Nature),
                                                20.0, 110.0, "nature");
    nature.files = {{nature1}, {nature2}};
    nature.shuffle = false;
    nature.change.setValue(1);
    std::printf("%.3f %.3f nature change-over\n", 80.0 - nature.transition.getValue(),
                80.0 + nature.transition.getValue());

    const int composed = doc.tracks.addTrack(-1, TypeTrack::Music);
    addSegment<CSegmentMusic>(doc, composed, 5.0, 40.0, "music 1");
    addSegment<CSegmentMusic>(doc, composed, 70.0, 105.0, "music 2");

    if (!save(doc, argv[1]))
        return 1;
    // As after a first start: the welcome page was shown.
    platform::settings::Store(std::filesystem::path(argv[2]) / "tavrinoch" / "orven-studio-7.conf")
        .write(kRegistryKeyPath, "MsgHelp", "1");
    return 0;
}
