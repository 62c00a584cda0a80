// What the view does with a finished recording, and the recorder's segment slot.
#include "Studio.h"

#include "core/base/Folders.h"
#include "core/engine/AudioFileDurationProbe.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentSuggestions.h"
#include "shell/RecordingCommands.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// A minute of sound: 60 of the session's 1200 seconds, its length read as the program reads it.
std::string minuteFile() {
    // The probe goes in before the fixture is handed out, so a command can read the length as soon
    // as it gets the path. Repeated calls give the same path, which lets the tests compare a
    // stored path with a fresh call.
    installAudioFileDurationProbe();
    return testsupport::makeFixture("minute.wav", testsupport::toneGraph(8000, 1, 60.0, 440));
}

// Writes both indices straight into the tracks pane and sends no message, so a command sees the
// selection only by reading the pane when it runs. The segment index counts within the given
// track.
void select(Studio& studio, int track, int segment) {
    studio.view->tracksPane().selectedTrack = track;
    studio.view->tracksPane().selectedSegment = segment;
}

} // namespace

// Segment times are fractions of the session, so the file's segment is 60 / 1200 = 0.05 wide.
// Where that would run past 1.0, the start gives way and the length is kept.
TEST(RecordingCommandsTest, ANewRecordingSegmentStartsAtTheCursorAndKeepsItsLengthAtTheEnd) {
    struct Case {
        double cursor;
        double start;
        double end;
    };
    // Cursor 0.5 leaves room and gives 0.5 to 0.55. Cursor 1.0 would end at 1.05, so the segment
    // slides back to 0.95 to 1.0.
    for (const Case& c : {Case{0.5, 0.5, 0.55}, Case{1.0, 0.95, 1.0}, Case{0.0, 0.0, 0.05}}) {
        SCOPED_TRACE(c.cursor);
        Studio studio;
        studio.session().cursorPosition = c.cursor;
        CRecordingCommands commands(*studio.view);
        commands.addRecordingOnNewTrack(minuteFile(), TypeTrack::ExternalAudio);
        CSegment* segment = studio.view->tracksPane().getSelectedSegment();
        ASSERT_NE(segment, nullptr);
        const CTrack& track =
            studio.session().tracks.getTrack(studio.view->tracksPane().selectedTrack);
        EXPECT_EQ(track.type, TypeTrack::ExternalAudio);
        EXPECT_EQ(static_cast<CSegmentMusicExt*>(segment)->path, minuteFile());
        EXPECT_NEAR(segment->start, c.start, 1e-9);
        EXPECT_NEAR(segment->end, c.end, 1e-9);
        EXPECT_GT(segment->end, segment->start);
        EXPECT_EQ(segment->volume.getValue(), 100.0);
        EXPECT_EQ(segment->color, track.color);
        EXPECT_TRUE(studio.session().isSessionModified());
    }
}

// An insertion shifts the tracks below it: the new, empty track takes the index the first Tone
// track had, and that track is then found at firstTone + 1.
TEST(RecordingCommandsTest, ANewTrackGoesBeforeTheFirstOfItsKindOrAtTheEnd) {
    Studio studio;
    CTracks& tracks = studio.session().tracks;
    CRecordingCommands commands(*studio.view);
    const int firstTone = studio.trackOfKind(TypeTrack::Tone);
    const int count = tracks.getCount();
    EXPECT_EQ(commands.insertTrackForKind(TypeTrack::Tone), firstTone);
    EXPECT_EQ(tracks.getTrack(firstTone).type, TypeTrack::Tone);
    EXPECT_TRUE(tracks.getTrack(firstTone).segments.isEmpty());
    EXPECT_EQ(tracks.getTrack(firstTone + 1).type, TypeTrack::Tone);
    EXPECT_EQ(tracks.getCount(), count + 1);

    // With its ExternalAudio track removed, the session has nothing to insert before, so the new
    // track becomes the last one. The count is read after the insertion, hence the - 1.
    tracks.removeTrack(studio.trackOfKind(TypeTrack::ExternalAudio));
    const int appended = commands.insertTrackForKind(TypeTrack::ExternalAudio);
    EXPECT_EQ(appended, tracks.getCount() - 1);
    EXPECT_EQ(tracks.getTrack(appended).type, TypeTrack::ExternalAudio);
}

TEST(RecordingCommandsTest, AVoiceRecordingIsKeptRelativeToTheSoundLibraryWhenInsideIt) {
    // The scratch home is set before the library folder is asked for, so that the folder and the
    // take copied into it belong to the test.
    testsupport::useScratchHome();
    const std::filesystem::path library = getSoundLibraryFolder();
    std::filesystem::create_directories(library / "Voices");
    const std::string inside = (library / "Voices" / "take.wav").string();
    // Without overwrite_existing a take left by an earlier run would make copy_file throw.
    std::filesystem::copy_file(minuteFile(), inside,
                               std::filesystem::copy_options::overwrite_existing);
    struct Case {
        std::string path;
        CFileListEntry entry;
    };
    // The flag in an entry says whether its path is relative to the library: the inside take is
    // stored as Voices/take.wav with true, the fixture outside it keeps its full path with false.
    for (const Case& c :
         {Case{inside, {"Voices/take.wav", true}}, Case{minuteFile(), {minuteFile(), false}}}) {
        SCOPED_TRACE(c.path);
        Studio studio;
        // A temporary command object is enough, because the selection and the session it works on
        // live in the view.
        CRecordingCommands(*studio.view).addRecordingOnNewTrack(c.path, TypeTrack::Voice);
        // The cast gives null both for no selection and for a segment of another kind, so the one
        // assertion below covers the two.
        auto* voice =
            dynamic_cast<CSegmentSuggestions*>(studio.view->tracksPane().getSelectedSegment());
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->order, 0);
        EXPECT_EQ(voice->files, std::vector<CFileListEntry>{c.entry});
        EXPECT_EQ(studio.view->tracksPane().selectedTrack, 0) << "before the first Voice track";

        // Added to the selected segment, the entry is appended the same way.
        ASSERT_TRUE(CRecordingCommands(*studio.view).addRecordingToSelectedSegment(c.path));
        // Adding the same path twice gives two equal entries; the list does not drop duplicates.
        EXPECT_EQ(voice->files, (std::vector<CFileListEntry>{c.entry, c.entry}));
    }
}

// Covers no selection, then a Tone segment, then an ExternalAudio one. A refusal returns false,
// offers no script slot and leaves the session unmodified.
TEST(RecordingCommandsTest, ARecordingForTheSelectedSegmentNeedsAVoiceOrExternalAudioSegment) {
    Studio studio;
    CRecordingCommands commands(*studio.view);
    Studio::Box box;
    studio.answer(0, &box);
    EXPECT_FALSE(commands.addRecordingToSelectedSegment(minuteFile()));
    EXPECT_EQ(box.title, "Sound Recorder");
    EXPECT_EQ(box.text, "No voice or external audio segment is currently selected.");
    EXPECT_EQ(box.details,
              "Select a command to add the recorded file to a new segment on a new track.");
    EXPECT_EQ(commands.recorderSegmentSlot(), nullptr);

    studio.addTone(0, 60);
    select(studio, studio.trackOfKind(TypeTrack::Tone), 0);
    studio.answer(0, &box);
    EXPECT_FALSE(commands.addRecordingToSelectedSegment(minuteFile()));
    EXPECT_EQ(commands.recorderSegmentSlot(), nullptr);
    EXPECT_FALSE(studio.session().isSessionModified());

    const int external = studio.trackOfKind(TypeTrack::ExternalAudio);
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::ExternalAudio);
    // The raw pointer is taken before ownership moves into the track. It stays usable because the
    // track keeps this very object.
    auto* segment = static_cast<CSegmentMusicExt*>(made.get());
    segment->start = 0.0;
    segment->end = 0.5;
    segment->script = "Read slowly.";
    studio.session().tracks.getTrack(external).segments.insertSegment(std::move(made));
    select(studio, external, 0);
    // The slot is the address of the segment's own script, not of a copy, so text written through
    // it lands in the segment.
    ASSERT_EQ(commands.recorderSegmentSlot(), &segment->script);
    ASSERT_TRUE(commands.addRecordingToSelectedSegment(minuteFile()));
    EXPECT_EQ(segment->path, minuteFile());
    EXPECT_EQ(segment->volume.getValue(), 100.0);
    // The segment was 0.5 wide; with the 60 second file it shrinks to 60 / 1200 = 0.05.
    EXPECT_NEAR(segment->end - segment->start, 0.05, 1e-9) << "fitted to its file";
    EXPECT_TRUE(studio.session().isSessionModified());
}

// The segment starts out trimmed to seconds 10 to 22, which is 12 / 1200 = 0.01 of the session.
// Afterwards the trim covers the whole 60 seconds and the end moves to 0.15, while the start stays
// at 0.1.
TEST(RecordingCommandsTest, AfterTheEditorTheSelectedSegmentTakesItsWholeFile) {
    Studio studio;
    const int external = studio.trackOfKind(TypeTrack::ExternalAudio);
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::ExternalAudio);
    auto* segment = static_cast<CSegmentMusicExt*>(made.get());
    segment->path = minuteFile();
    segment->start = 0.1;
    segment->end = 0.11;
    segment->trimStart = 10.0;
    segment->trimEnd = 22.0;
    studio.session().tracks.getTrack(external).segments.insertSegment(std::move(made));
    select(studio, external, 0);
    CRecordingCommands(*studio.view).afterSoundEditor();
    EXPECT_EQ(segment->trimStart, 0.0);
    EXPECT_NEAR(segment->trimEnd, 60.0, 0.01);
    EXPECT_NEAR(segment->end, 0.1 + 0.05, 1e-4);
}
