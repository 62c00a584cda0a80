// Writes the small seed corpus: sessions and presets made by the model itself.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/base/TempFolder.h"
#include "core/model/Archive.h"
#include "core/model/OrvenDoc.h"
#include "core/model/PresetStore.h"
#include "core/model/SegmentMusic.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/Segments.h"
#include "platform/settings/SettingsStore.h"

namespace {

std::vector<std::uint8_t> presetBytes(int kind, CSegment& segment) {
    CArchive preset;
    preset.setDocumentVersion(kProgramVersion);
    preset << kPresetFileMagic << static_cast<std::int32_t>(kProgramVersion)
           << getTrackTypeName(kind);
    segment.Serialize(preset);
    return preset.bytes();
}

// A music segment with a small piece: one phrase of one bar, one melodic performer and the
// five drum performers. A default piece stores some 480 KB, too much to cut at every size.
std::unique_ptr<CSegment> smallMusic() {
    auto segment = CSegments::createSegment(TypeTrack::Music);
    auto& music = static_cast<CSegmentMusic&>(*segment);
    music.phrases.setValue(1);
    music.phraseLength = 0;
    music.composition.params.instrumentSet.resize(1);
    music.generateMusic();
    auto& performers = music.composition.performers;
    performers.erase(performers.begin() + 1, performers.end() - 5);
    music.composition.activePerformerCount = static_cast<std::int32_t>(performers.size());
    music.harmony.setMode(TypePropertyMode::Graph);
    return segment;
}

void writeInput(const std::filesystem::path& file, std::uint8_t selector,
                const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const CTempFolder settings("orven-corpus-");
    if (settings.path().empty()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    platform::settings::useSettingsFile(settings.path() / "settings.conf");
    COrvenDoc doc;
    doc.startupDone = true;
    doc.OnNewDocument();
    CArchive empty;
    doc.Serialize(empty);
    writeInput(folder / "new-session", 0, empty.bytes());

    doc.masterCurve.insertPoint({0.5, 0.2});
    doc.masterCurve.setSmooth(true);
    doc.notes = "notes";
    doc.videoPath = "video.mp4";
    for (int kind : {0, 2, 3, 4, 5, 6}) {
        auto segment = CSegments::createSegment(kind);
        segment->start = 0.1;
        segment->end = 0.2;
        segment->name = "segment";
        segment->volume.setMode(TypePropertyMode::Graph);
        segment->stereo.setMode(TypePropertyMode::AutoGraph);
        segment->brainwaves.enabled = true;
        if (auto* voice = dynamic_cast<CSegmentSuggestions*>(segment.get()))
            voice->files = {{"a.wav", true}};
        if (auto* ext = dynamic_cast<CSegmentMusicExt*>(segment.get()))
            ext->path = "song.mp3";
        writeInput(folder / ("preset-" + std::to_string(kind)),
                   static_cast<std::uint8_t>(kind * 2 + 1), presetBytes(kind, *segment));
        doc.tracks.getTrack(kind).segments.insertSegment(std::move(segment));
    }
    // Music stays out of the rich session: every read of a music segment composes its first
    // piece before reading over it, which would make each cut of the session slow.
    auto music = smallMusic();
    writeInput(folder / "preset-1", TypeTrack::Music * 2 + 1,
               presetBytes(TypeTrack::Music, *music));

    CArchive rich;
    doc.Serialize(rich);
    writeInput(folder / "rich-session", 0, rich.bytes());
    return 0;
}
