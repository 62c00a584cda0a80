// Music segments in session files and segment presets.
#include <gtest/gtest.h>

#include "MusicRecordFixture.h"
#include "core/base/Random.h"
#include "core/model/AtomicFile.h"
#include "core/model/OrvenDoc.h"
#include "core/model/PresetStore.h"
#include "core/model/SegmentMusic.h"

#include <filesystem>

using namespace testing_support;

namespace {

// A document whose messages are caught in a list instead of shown. The callback holds a pointer to
// this fixture, so the fixture must stay where it was made and not be moved.
struct CMusicDoc {
    CMusicDoc() {
        useOwnSettings();
        doc = std::make_unique<COrvenDoc>();
        CDocumentUi ui;
        ui.showMessage = [this](const std::string& caption, const std::string& text,
                                const std::string&) { messages.push_back(caption + ": " + text); };
        doc->setUserInterface(ui);
        doc->startupDone = true;
        doc->OnNewDocument();
    }
    // A segment of the first music track.
    CSegmentMusic& music(int index = 0) {
        for (int t = 0; t < doc->tracks.getCount(); ++t) {
            const CTrack& track = doc->tracks.getTrack(t);
            if (track.type == TypeTrack::Music)
                return dynamic_cast<CSegmentMusic&>(*track.segments.getSegment(index));
        }
        throw std::logic_error("no music track");
    }
    std::unique_ptr<COrvenDoc> doc;
    std::vector<std::string> messages;
};

CSegmentMusic& addMusic(COrvenDoc& doc, double start, std::uint32_t seed) {
    seedRandomWith(seed);
    auto made = CSegments::createSegment(TypeTrack::Music);
    made->start = start;
    made->end = start + 0.2;
    auto& music = dynamic_cast<CSegmentMusic&>(*made);
    doc.tracks.getTrack(TypeTrack::Music).segments.insertSegment(std::move(made));
    return music;
}

// The copy lets serialize run without touching the piece under test; equal bytes then stand for
// equal pieces.
std::vector<std::uint8_t> compositionBytes(const CMusic& music) {
    CMusic copy(music);
    CArchive ar;
    copy.serialize(ar, kProgramVersion);
    return ar.bytes();
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
    return bytes;
}

std::string writeFile(const std::filesystem::path& folder, const std::string& name,
                      const std::vector<std::uint8_t>& bytes) {
    const std::string path = (folder / name).string();
    std::string error;
    EXPECT_TRUE(writeFileAtomically(path, bytes, error)) << error;
    return path;
}

// A session of version v with one music track holding one segment.
std::vector<std::uint8_t> musicSession(int v, const CMusic& piece,
                                       const CMusicRecordValues& values = {}) {
    // Written field by field instead of by the document's own saving, so that reading is tested
    // against an independent layout. One track with one segment comes first, then three flat
    // curves of two points, (0, 0.5) and (1, 0.5), then the notes.
    CBytes b;
    b.i32(0x0440C766).i32(v).i32(900);
    b.i32(1).i32(TypeTrack::Music).text("Music").u8(1).u8(2).u8(3).u8(0).u8(0);
    b.i32(1).i32(TypeTrack::Music).bytes(musicRecord(v, piece, values));
    for (int curve = 0; curve < 3; ++curve)
        b.i32(0).i32(2).f64(0).f64(0.5).f64(1).f64(0.5);
    b.text("notes");
    // Layouts from 6040 on carry one more text at the end.
    if (v >= 6040)
        b.text("");
    return b.data;
}

} // namespace

TEST(MusicSessionFile, SaveLoadSaveKeepsEveryMusicSegment) {
    auto folder = freshFolder("music-roundtrip");
    CMusicDoc t;
    CSegmentMusic& first = addMusic(*t.doc, 0.1, 11);
    first.patternMode = 3;
    first.drumKit = 2;
    first.tempo.setMode(TypePropertyMode::Graph);
    first.tempo.graph().insertPoint({0.4, 0.8});
    first.harmony.setMode(TypePropertyMode::AutoGraph);
    // Composes after the settings have changed, so that the saved piece belongs to them.
    ASSERT_TRUE(first.generateMusic());
    addMusic(*t.doc, 0.5, 12);
    const std::string path = (folder / "first.orv").string();
    ASSERT_TRUE(t.doc->OnSaveDocument(path));

    CMusicDoc back;
    ASSERT_TRUE(back.doc->OnOpenDocument(path)) << back.messages.at(0);
    ASSERT_EQ(back.doc->tracks.getTrack(TypeTrack::Music).segments.getCount(), 2);
    EXPECT_EQ(back.music(0).patternMode, 3);
    EXPECT_EQ(back.music(0).drumKit, 2);
    EXPECT_EQ(back.music(0).tempo.getMode(), TypePropertyMode::Graph);
    EXPECT_EQ(compositionBytes(back.music(0).composition),
              compositionBytes(t.music(0).composition));
    EXPECT_EQ(compositionBytes(back.music(1).composition),
              compositionBytes(t.music(1).composition));
    const std::string second = (folder / "second.orv").string();
    ASSERT_TRUE(back.doc->OnSaveDocument(second));
    // Equal files also cover the fields that are not compared one by one above.
    EXPECT_EQ(fileBytes(path), fileBytes(second));
}

TEST(MusicSessionFile, OldSessionsLoadTheirMusic) {
    auto folder = freshFolder("music-old");
    seedRandomWith(5);
    auto source = CSegments::createSegment(TypeTrack::Music);
    const CMusic& piece = dynamic_cast<CSegmentMusic&>(*source).composition;
    // One version for each way of loading: 6030 gives the piece but not the choices, 6040 gives
    // the choices and has its piece composed anew, and 7009 gives both back as stored.
    for (int v : {6030, 6040, 7009}) {
        SCOPED_TRACE(v);
        CMusicDoc t;
        ASSERT_TRUE(t.doc->OnOpenDocument(
            writeFile(folder, std::to_string(v) + ".orv", musicSession(v, piece))))
            << t.messages.at(0);
        ASSERT_EQ(t.doc->tracks.getCount(), 1);
        CSegmentMusic& music = t.music();
        EXPECT_EQ(music.patternMode, v >= 6036 ? 2 : 0);
        EXPECT_EQ(music.tempo.getValue(), 44);
        EXPECT_FALSE(music.composition.performers.empty());
        CMusic expected(piece);
        for (CMusicPerformer& performer : expected.performers) {
            // Below 7000 a loaded performer gets the fixed pitch range 30 to 85, whatever the
            // source piece had.
            if (v < 7000) {
                performer.lowestPitch = 30;
                performer.highestPitch = 85;
            }
        }
        const bool storedPieceKept =
            compositionBytes(music.composition) == compositionBytes(expected);
        EXPECT_EQ(storedPieceKept, v == 6030 || v == 7009);
        if (v == 6040) {
            EXPECT_EQ(music.composition.params.phraseCount, 6); // composed from the file
            // The bars are two to the power of the stored phrase length, which is 1 here.
            EXPECT_EQ(music.composition.params.barsPerPhrase, 2);
        }
    }
}

TEST(MusicSessionFile, DamagedMusicRecordsFailTheOpen) {
    auto folder = freshFolder("music-damaged");
    seedRandomWith(6);
    auto source = CSegments::createSegment(TypeTrack::Music);
    CMusic broken(dynamic_cast<CSegmentMusic&>(*source).composition);
    broken.pattern.currentPhrase.chordPerStep.push_back(0); // one step too many
    // Phrase lengths run from 0 to 4, so 9 is out of range; the piece stored beside it is intact.
    CMusicRecordValues badChoice;
    badChoice.phraseLength = 9;
    const std::vector<std::vector<std::uint8_t>> files = {
        musicSession(7009, broken),
        musicSession(7009, dynamic_cast<CSegmentMusic&>(*source).composition, badChoice),
    };
    for (const auto& bytes : files) {
        CMusicDoc t;
        EXPECT_FALSE(t.doc->OnOpenDocument(writeFile(folder, "damaged.orv", bytes)));
        // The failure is reported once, under the caption checked next. The document must then be
        // untitled with no segment on its first track, so nothing of the failed file shows.
        ASSERT_EQ(t.messages.size(), 1u);
        EXPECT_EQ(t.messages[0].rfind("Session File: ", 0), 0u) << t.messages[0];
        EXPECT_EQ(t.doc->getTitle(), "Untitled");
        EXPECT_EQ(t.doc->tracks.getTrack(0).segments.getCount(), 0);
    }
}

TEST(MusicPresets, APresetHoldsTheWholePiece) {
    CMusicDoc t; // never saved: version 0
    CPresetStore& store = t.doc->presets;
    store.setFolder((freshFolder("music-presets") / "My Presets").string());
    // Music is track type 1 and has place 1 here, so the track type can serve as the category
    // number.
    store.init({"Voice", "Music", "Nature", "Tone", "Noise", "Breathwork", "External Audio"});
    CSegmentMusic& source = addMusic(*t.doc, 0.2, 21);
    // Differs from the default of 2, so reading it back proves that the choice was stored.
    source.phraseLength = 1;
    ASSERT_TRUE(source.generateMusic());
    const std::vector<std::uint8_t> piece = compositionBytes(source.composition);
    ASSERT_TRUE(store.addPreset(TypeTrack::Music, "Calm", source)) << store.getLastError();
    EXPECT_EQ(compositionBytes(source.composition), piece);
    // Writing a preset must not give the unsaved document a version. Nor may the preset be stored
    // under version 0, since music records below 6000 load without their piece.
    EXPECT_EQ(t.doc->version, 0);

    // Another seed gives a different piece, which the read must replace while the segment keeps
    // its start.
    CSegmentMusic& target = addMusic(*t.doc, 0.6, 22);
    ASSERT_TRUE(store.readPreset(TypeTrack::Music, "Calm", target)) << store.getLastError();
    EXPECT_EQ(target.start, 0.6);
    EXPECT_EQ(target.phraseLength, 1);
    EXPECT_EQ(compositionBytes(target.composition), piece);

    // The clipboard carries music only to music.
    ASSERT_TRUE(store.writeClipboard(source));
    auto tone = CSegments::createSegment(TypeTrack::Tone);
    EXPECT_FALSE(store.readClipboard(*tone));
}
