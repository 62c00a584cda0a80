/*
 * Drives the segment commands as the user would, by sending their messages to a studio and reading
 * the model, the panes and the message box afterwards. A test sets up segments, selects one, arms
 * the answer to a possible box and only then sends, since the box comes up while the message is
 * handled. The modified flag is cleared just before many of the commands, so that its later value
 * tells whether the command changed the session. Copy and paste go through preset files, so these
 * tests point the preset folder at scratch space.
 */
#include "CommandHelpers.h"

#include "core/model/AtomicFile.h"
#include "core/model/tests/NonFiles.h"

#include "testsupport/ScratchFolder.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <fstream>

// Mute and solo go together: both are cleared when the deletion empties the track, and both stay
// when a segment remains.
TEST(SegmentCommandsTest, DeletingTheLastSegmentOfAMutedTrackUnmutesIt) {
    struct Case {
        const char* name;
        int segments;
        bool mutedAfter;
    };
    const Case cases[] = {{"its last segment", 1, false}, {"one of two", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        for (int i = 0; i < c.segments; ++i)
            studio.addTone(10 + 100 * i, 20 + 100 * i);
        CTrack& track = studio.session().tracks.getTrack(studio.trackOfKind(TypeTrack::Tone));
        track.mute = true;
        track.solo = true;
        selectSegment(studio, TypeTrack::Tone, 0);
        // Brings the view up to date with the segments and flags that were set directly in the
        // model. The modified flag is cleared after it, so that what is seen later comes from the
        // deletion.
        studio.send(UWM_SESSION_CHANGED);
        studio.session().clearModified();
        studio.send(UWM_DELETE_SEGMENT);
        EXPECT_EQ(track.segments.getCount(), c.segments - 1);
        EXPECT_EQ(track.mute, c.mutedAfter);
        EXPECT_EQ(track.solo, c.mutedAfter);
        // The selection and the properties pane must both let go of the deleted segment, or they
        // would refer to an object that is gone.
        EXPECT_EQ(studio.view->tracksPane().selectedSegment, -1);
        EXPECT_EQ(studio.view->propertiesPane().shownSegment(), nullptr);
        EXPECT_TRUE(studio.session().isSessionModified());
    }
}

// The clipboard is the empty-name preset of the segment's kind: a paste takes the settings
// of the copied segment and keeps its own place.
TEST(SegmentCommandsTest, CopyAndPasteExchangeSettingsWithinAKind) {
    Studio studio;
    // A fresh folder means that no kind has a clipboard file yet, which the Noise paste at the end
    // depends on.
    studio.session().presets.setFolder(testsupport::freshFolder("segment-clipboard").string());
    CSegment& copied = addSegment(studio, TypeTrack::Music, 0.1, 0.2);
    copied.name = "Calm";
    copied.volume.setValue(37);
    CSegment& target = addSegment(studio, TypeTrack::Music, 0.5, 0.8);
    selectSegment(studio, TypeTrack::Music, 0);
    studio.send(UWM_COPY_SEGMENT);

    selectSegment(studio, TypeTrack::Music, 1);
    studio.session().clearModified();
    studio.send(UWM_PASTE_SEGMENT);
    // Name and volume come from the copied segment, while start and end remain the target's 0.5
    // and 0.8.
    EXPECT_EQ(target.name, "Calm");
    EXPECT_DOUBLE_EQ(target.volume.getValue(), 37);
    EXPECT_DOUBLE_EQ(target.start, 0.5);
    EXPECT_DOUBLE_EQ(target.end, 0.8);
    EXPECT_TRUE(studio.session().isSessionModified());
    EXPECT_EQ(studio.view->propertiesPane().shownSegment(), &target);

    // Nothing of kind Noise was ever copied.
    CSegment& noise = addSegment(studio, TypeTrack::Noise, 0.3, 0.4);
    noise.name = "Rain";
    selectSegment(studio, TypeTrack::Noise, 0);
    // The clipboard is kept per kind, so the Music copy does not serve a Noise segment: the paste
    // fails with a box and leaves the name alone.
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_PASTE_SEGMENT);
    EXPECT_EQ(box.title, "Segments");
    EXPECT_EQ(box.text, "Failed to paste the segment.");
    EXPECT_EQ(noise.name, "Rain");
}

TEST(SegmentCommandsTest, APasteFromAClipboardThatIsNoRegularFileFailsAtOnce) {
    Studio studio;
    const auto folder = testsupport::freshFolder("segment-clipboard-non-files");
    studio.session().presets.setFolder((folder / "presets").string());
    std::filesystem::create_directories(folder / "presets");
    testing_support::CNonFiles things(folder / "things", kMaxPresetFileBytes);
    CSegment& target = addSegment(studio, TypeTrack::Tone, 0.5, 0.8);
    target.name = "Kept";
    selectSegment(studio, TypeTrack::Tone, 0);
    // The path is the Tone clipboard's file, its name made of the kind in brackets. The paste must
    // meet each thing there, so the preset folder is created beforehand.
    things.forEach(folder / "presets" / "[Tone].orvp", [&](const std::string& kind) {
        SCOPED_TRACE(kind);
        Studio::Box box;
        studio.answer(0, &box);
        // Opening or reading something that is not a regular file can block or go on without end,
        // so the time the paste takes is checked as well as its message.
        EXPECT_TRUE(things.endsInTime([&] { studio.send(UWM_PASTE_SEGMENT); }));
        EXPECT_EQ(box.title, "Segments");
        EXPECT_EQ(box.text, "Failed to paste the segment.");
        EXPECT_EQ(target.name, "Kept");
    });
}

TEST(SegmentCommandsTest, ACopyThatCannotBeWrittenSaysSo) {
    Studio studio;
    const auto blocker = testsupport::freshFolder("segment-clipboard-blocked") / "file";
    // A regular file stands where the preset folder is expected. Writing below it fails even for
    // an account that folder permissions would not stop.
    std::ofstream(blocker) << "not a folder";
    studio.session().presets.setFolder(blocker.string());
    addSegment(studio, TypeTrack::Tone, 0.1, 0.2);
    selectSegment(studio, TypeTrack::Tone, 0);
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_COPY_SEGMENT);
    EXPECT_EQ(box.title, "Segments");
    EXPECT_EQ(box.text, "Failed to copy the segment.");
}

TEST(SegmentCommandsTest, SegmentColorTakesThePickedColour) {
    Studio studio;
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_SEGMENT_COLOR);
    EXPECT_EQ(box.title, "Segment Color");
    EXPECT_EQ(box.text, "Please select a segment to set a segment color.");

    CSegment& tone = studio.addTone(10, 20);
    tone.color = CColor(1, 2, 3);
    selectSegment(studio, TypeTrack::Tone, 0);
    studio.session().clearModified();
    // With -1 no cell is picked. The choice is armed before the message is sent, because the
    // palette runs while the command is being handled.
    pickPaletteCell(studio, -1);
    studio.send(UWM_SEGMENT_COLOR);
    EXPECT_EQ(tone.color, CColor(1, 2, 3));
    EXPECT_FALSE(studio.session().isSessionModified());

    CColor picked;
    // The helper reports the colour of cell 50 through the pointer, so the test does not repeat
    // the palette's values.
    pickPaletteCell(studio, 50, &picked);
    studio.send(UWM_SEGMENT_COLOR);
    EXPECT_EQ(tone.color, picked);
    EXPECT_TRUE(studio.session().isSessionModified());
}

// The selected segment is on the Noise track; the references above it on the Tone track.
TEST(SegmentCommandsTest, AlignmentRefusesWithItsReasonAndOtherwiseFollowsTheSegmentAbove) {
    struct Range {
        double start, end;
    };
    struct Case {
        const char* name;
        UINT command;
        std::vector<Range> above; // on the Tone track
        std::vector<Range> own;   // on the Noise track
        int selected;             // index on the Noise track, -1 none
        const char* refusal;      // empty: aligned
        Range result;
        // This reference spans the whole session and so meets every target. It is left out where
        // the case needs nothing above to meet the segment.
        bool fartherReference = true; // one on the Nature track, above the Tone track
    };
    // Edges are judged by the final range. Matching 0.3 to 0.6 from 0.2 to 0.3 succeeds although
    // moving the start alone would leave no length. Matching 0.3 to 0.7 is refused as a whole,
    // because the neighbour starts at 0.6, and the start stays at 0.4 too. Aligning left to 0.3
    // fails when the neighbour ends at 0.35.
    const Case cases[] = {
        {"no selection",
         UWM_ALIGN_LEFT,
         {{0.3, 0.6}},
         {{0.4, 0.5}},
         -1,
         "Please select a segment to align.",
         {0.4, 0.5}},
        {"nothing above",
         UWM_ALIGN_RIGHT,
         {{0.7, 0.8}},
         {{0.4, 0.5}},
         0,
         "There is no segment above the current segment.",
         {0.4, 0.5},
         false},
        {"a neighbour ends after the target",
         UWM_ALIGN_LEFT,
         {{0.3, 0.45}},
         {{0.2, 0.35}, {0.4, 0.5}},
         1,
         "Cannot align due to another segment on the track.",
         {0.4, 0.5}},
        {"a left edge onto the right one",
         UWM_ALIGN_LEFT,
         {{0.3, 0.6}},
         {{0.2, 0.3}},
         0,
         "Cannot align: the segment would have no length.",
         {0.2, 0.3}},
        {"a right edge onto the left one",
         UWM_ALIGN_RIGHT,
         {{0.1, 0.2}},
         {{0.2, 0.3}},
         0,
         "Cannot align: the segment would have no length.",
         {0.2, 0.3}},
        {"match above, its end refused",
         UWM_MATCH_ABOVE,
         {{0.3, 0.7}},
         {{0.4, 0.5}, {0.6, 0.8}},
         0,
         "Cannot align due to another segment on the track.",
         {0.4, 0.5}},
        {"align left", UWM_ALIGN_LEFT, {{0.3, 0.45}}, {{0.4, 0.5}}, 0, "", {0.3, 0.5}},
        {"align right", UWM_ALIGN_RIGHT, {{0.3, 0.45}}, {{0.4, 0.5}}, 0, "", {0.4, 0.45}},
        {"match above through an empty middle",
         UWM_MATCH_ABOVE,
         {{0.3, 0.6}},
         {{0.2, 0.3}},
         0,
         "",
         {0.3, 0.6}},
        {"the nearest track above first",
         UWM_MATCH_ABOVE,
         {{0.45, 0.55}},
         {{0.4, 0.5}},
         0,
         "",
         {0.45, 0.55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        // Farther up, a reference that must lose to the Tone track's.
        if (c.fartherReference)
            addSegment(studio, TypeTrack::Nature, 0.0, 1.0);
        for (const Range& r : c.above)
            addSegment(studio, TypeTrack::Tone, r.start, r.end);
        for (const Range& r : c.own)
            addSegment(studio, TypeTrack::Noise, r.start, r.end);
        if (c.selected >= 0)
            selectSegment(studio, TypeTrack::Noise, c.selected);
        studio.session().clearModified();
        Studio::Box box;
        // Armed for successful cases too, so an unexpected box is recorded instead of going
        // unnoticed.
        studio.answer(0, &box);
        studio.send(c.command);
        const bool refused = *c.refusal != '\0';
        EXPECT_EQ(box.shown, refused);
        if (refused) {
            EXPECT_EQ(box.title, "Segments");
            EXPECT_EQ(box.text, c.refusal);
        }
        const CSegments& own =
            studio.session().tracks.getTrack(studio.trackOfKind(TypeTrack::Noise)).segments;
        // With nothing selected, segment 0 is the one that must not have moved.
        const CSegment& segment = *own.getSegment(c.selected >= 0 ? c.selected : 0);
        EXPECT_DOUBLE_EQ(segment.start, c.result.start);
        EXPECT_DOUBLE_EQ(segment.end, c.result.end);
        EXPECT_EQ(studio.session().isSessionModified(), !refused);
    }
}

// A file segment keeps its trimmed length; where that runs past the session's end, the
// times-changed steps end it there.
TEST(SegmentCommandsTest, AnAlignedFileSegmentEndsAtTheSessionEnd) {
    Studio studio;
    // At 300 seconds the 240 second file takes up 240 / 300 = 0.8 of the session.
    studio.session().length = 300;
    addSegment(studio, TypeTrack::Breathwork, 0.5, 0.6);
    CSegment& file = addSegment(studio, TypeTrack::ExternalAudio, 0.45, 0.55);
    file.fileDuration = 240;
    file.trimStart = 0;
    file.trimEnd = 240;
    selectSegment(studio, TypeTrack::ExternalAudio, 0);
    studio.session().clearModified();
    studio.send(UWM_ALIGN_LEFT);
    // The start follows the reference to 0.5. The full length would end at 0.5 + 0.8 = 1.3, so the
    // end is cut to 1.0.
    EXPECT_DOUBLE_EQ(file.start, 0.5);
    EXPECT_DOUBLE_EQ(file.end, 1.0);
    EXPECT_TRUE(studio.session().isSessionModified());

    // Aligning its right edge leaves its length as the file's.
    file.start = 0.1;
    // From 0.1 to 0.9 is again the file's 0.8. The reference ends at 0.6, yet the end comes back
    // to 0.9, because the length follows the file and not the edge.
    file.end = 0.9;
    studio.send(UWM_ALIGN_RIGHT);
    EXPECT_DOUBLE_EQ(file.start, 0.1);
    EXPECT_NEAR(file.end, 0.9, 1e-12);
}
