// What a user types into the studio's text fields arrives whole: punctuation of a US
// keyboard, letters beyond ASCII, CJK text and a character beyond 16 bits, each typed into
// the notes, a track name, a segment name, the recorder's script, a preset name and the End
// of Export rename, and read back from the files they end up in.
#include "shell/tests/display/StudioDesk.h"

#include "core/base/Registry.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "testsupport/display/KeysFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace studiodesk;

namespace {

// Only the first text contains a slash, so it is the one that fields backed by a file name refuse.
// The other three are expected to be accepted everywhere.
const std::vector<std::string> kTexts = {
    "a/b:c;d'e?f\"g[h]i\\j|k~l`m{n}o<p>q,r.s",
    "Grüße, Ærø — ñandú",
    "漢字 テスト",
    "😀 ok",
};

// The name dialog: it has the keyboard when it opens; a click into its box selects the name
// there, which the typing then replaces; OK below it.
testing::AssertionResult nameIn(const Studio& studio, const std::vector<WindowId>& before,
                                const std::string& text) {
    // The caller must list the windows before the action that opens the dialog, since the dialog
    // is recognised by its absence from that list.
    const WindowId dialog = studio.newWindow(before);
    if (dialog == 0)
        return testing::AssertionFailure() << "no name dialog";
    // Typed keys go to whatever window has the focus, so typing earlier could put the text into
    // the main window.
    if (!desktop().waitForFocus(dialog))
        return testing::AssertionFailure() << "the name dialog never had the keyboard";
    const Rect at = desktop().geometry(dialog);
    if (!studio.click({at.x + 150, at.y + 45}) || !desktop().type(text))
        return testing::AssertionFailure() << "the name box took no typing";
    // The dialog is expected to close for a refused text too; the refusal then appears in a box of
    // its own, which the test answers.
    if (!studio.click({at.x + 169, at.y + 79}) || !desktop().windowGoes(dialog))
        return testing::AssertionFailure() << "OK did not close the name dialog";
    return testing::AssertionSuccess();
}

// A text field of the program: what it takes and where the typed text is kept.
struct Destination {
    // Becomes part of the scratch folder's name and of the test's name, so it must be unique and
    // hold only letters, digits or underscores.
    const char* name;
    // Run once after the program started.
    std::function<testing::AssertionResult(Studio&)> prepare;
    // Types one text and submits it. A refusal message is left open for the test body to read and
    // answer.
    std::function<testing::AssertionResult(Studio&, const std::string&)> enter;
    // What the destination's file holds now; wanted is awaited a moment (files are written
    // after the dialog went).
    std::function<std::vector<std::string>(Studio&, const std::vector<std::string>& wanted)> held;
    // Every text is kept beside the earlier ones (presets), or replaces them.
    bool accumulates = false;
    // The message that refuses a text with "/", empty when every text is taken.
    const char* slashRefusal = "";
    // Runs before the program starts, to create folders and choose settings; null means the
    // default setup.
    ProgramSetup (*setup)(const fs::path& folder) = nullptr;
};

constexpr int kTone = TypeTrack::Tone;

fs::path sessionFile(const Studio& studio) {
    return studio.folder() / "typed.orv";
}

// Saves the session and reads one text of it back.
std::vector<std::string> savedText(Studio& studio,
                                   const std::function<std::string(const COrvenDoc&)>& text) {
    // The text has to be saved before it can be read from disk, and each call overwrites the same
    // session file. A failure is returned as a bracketed text that equals none of the typed ones,
    // so the comparison fails and prints the reason.
    if (!studio.save(sessionFile(studio)))
        return {"(not saved)"};
    const std::unique_ptr<COrvenDoc> doc = readSession(sessionFile(studio));
    return {doc ? text(*doc) : "(unreadable)"};
}

// The pointer belongs to the document and is valid only while that lives. An empty track gives
// null.
const CSegment* firstSegment(const COrvenDoc& doc, int track) {
    const CSegments& segments = doc.tracks.getTrack(track).segments;
    return segments.getCount() ? segments.getSegment(0) : nullptr;
}

testing::AssertionResult drawOn(Studio& studio, int track) {
    const TrackRows rows = studio.rows();
    // The rows are measured on the screen first; without a positive pitch there is no place to aim
    // the drag.
    if (rows.pitch <= 0)
        return testing::AssertionFailure() << "no track rows";
    if (!studio.drawSegment(rows, track, 600, 800))
        return testing::AssertionFailure() << "no drag";
    return testing::AssertionSuccess();
}

std::vector<std::string> untilHeld(const std::function<std::vector<std::string>()>& read,
                                   const std::vector<std::string>& wanted) {
    std::vector<std::string> now;
    // Reads again until the result matches or five seconds have passed, and returns the last
    // reading either way, so a timeout shows up as a mismatch with the real content. A call with
    // an empty list while files exist waits the full time.
    desktop().waitUntil([&] { return (now = read()) == wanted; }, 5s);
    return now;
}

// The names of files in a folder with an extension, their stems cut by a prefix.
std::vector<std::string> stemsIn(const fs::path& folder, const std::string& prefix,
                                 const std::string& extension) {
    std::vector<std::string> names;
    // With the error code a missing folder gives an empty list instead of an exception.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string file = entry.path().filename().string();
        // Sizes count bytes, not characters: "[Tone] 😀 ok.orvp" has 19 bytes, and cutting 7 in
        // front and 5 behind leaves the 7 bytes of "😀 ok".
        if (entry.path().extension() == extension && file.rfind(prefix, 0) == 0)
            names.push_back(
                file.substr(prefix.size(), file.size() - prefix.size() - extension.size()));
    }
    // Directory order is unspecified. The test sorts its expected names the same way, so the two
    // lists can be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

const Destination kNotes{
    "Notes",
    [](Studio&) { return testing::AssertionSuccess(); },
    [](Studio& studio, const std::string& text) {
        if (!studio.menu(kSessionButton, kNotesRow))
            return testing::AssertionFailure() << "no menu";
        const WindowId notes = studio.window("Session Notes");
        if (notes == 0)
            return testing::AssertionFailure() << "no notes window";
        // The old notes are selected and deleted first, so that only the new text remains. Escape
        // closes the window, and its going is awaited before the session is saved.
        if (!desktop().keysTo(notes, {"ctrl+a", "BackSpace"}) || !desktop().type(text) ||
            !desktop().keys({"Escape"}) || !desktop().windowGoes(notes))
            return testing::AssertionFailure() << "the notes took no keys";
        return testing::AssertionSuccess();
    },
    [](Studio& studio, const std::vector<std::string>&) {
        return savedText(studio, [](const COrvenDoc& doc) { return doc.notes; });
    },
    false,
    "",
    nullptr};

// The menu command is given no track. The segment drawn beforehand is the only step that points at
// the Tone track, and the name is read back from there.
const Destination kTrackName{"TrackName",
                             [](Studio& studio) { return drawOn(studio, kTone); },
                             [](Studio& studio, const std::string& text) {
                                 const std::vector<WindowId> before = studio.windows();
                                 if (!studio.menu(kTracksButton, kSetTrackNameRow))
                                     return testing::AssertionFailure() << "no menu";
                                 return nameIn(studio, before, text);
                             },
                             [](Studio& studio, const std::vector<std::string>&) {
                                 return savedText(studio, [](const COrvenDoc& doc) {
                                     return doc.tracks.getTrack(kTone).name;
                                 });
                             },
                             false,
                             "",
                             nullptr};

const Destination kSegmentName{"SegmentName",
                               [](Studio& studio) { return drawOn(studio, kTone); },
                               [](Studio& studio, const std::string& text) {
                                   const std::vector<WindowId> before = studio.windows();
                                   // The shortcut is sent to the main window and acts on the
                                   // segment drawn in the preparation.
                                   if (!desktop().keysTo(studio.main(), {"n"}))
                                       return testing::AssertionFailure()
                                              << "the main window lost the keyboard";
                                   return nameIn(studio, before, text);
                               },
                               [](Studio& studio, const std::vector<std::string>&) {
                                   return savedText(studio, [](const COrvenDoc& doc) {
                                       const CSegment* segment = firstSegment(doc, kTone);
                                       return segment ? segment->name : "(no segment)";
                                   });
                               },
                               false,
                               "",
                               nullptr};

// The recorder of the selected voice segment: the script typed, the fastest scrolling, so
// that the take ends by itself once the script has scrolled by, and Finish.
const Destination kRecorderScript{
    "RecorderScript",
    [](Studio& studio) { return drawOn(studio, TypeTrack::Voice); },
    [](Studio& studio, const std::string& text) {
        if (!studio.click(kRecordButton))
            return testing::AssertionFailure() << "no click";
        const WindowId recorder = studio.window("Script Recorder", 20s);
        if (recorder == 0)
            return testing::AssertionFailure() << "no recorder\n" << studio.errors();
        const Rect g = desktop().geometry(recorder);
        if (!studio.click({g.x + 200, g.y + 250}) || !desktop().keysTo(recorder, {"ctrl+a"}) ||
            !desktop().type(text))
            return testing::AssertionFailure() << "the script box took no keys";
        // The pauses give the speed list time to open and to close again. Seven Down presses move
        // to the fastest entry, Return takes it, and the last click starts the recording.
        if (!studio.click({g.x + 197, g.y + 80}) || !Studio::sleep(300ms) ||
            !desktop().keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}) ||
            !Studio::sleep(300ms) || !studio.click({g.x + 34, g.y + 30}))
            return testing::AssertionFailure() << "no speed or Record";
        const WindowId end = studio.window("End of Recording", 30s);
        if (end == 0)
            return testing::AssertionFailure() << "the take did not end\n" << studio.errors();
        const Rect e = desktop().geometry(end);
        // The list has seven rows of 247 / 7 = 35 pixels. Finish is the last one, so the click
        // lands at 146 + 6 * 35 + 17 = 373, the middle of that row. Both windows must be gone
        // before the session is saved.
        if (!studio.click({e.x + 120, e.y + 146 + 6 * (247 / 7) + 17}) ||
            !desktop().windowGoes(end) || !desktop().windowGoes(recorder))
            return testing::AssertionFailure() << "Finish did not close the recorder";
        return testing::AssertionSuccess();
    },
    [](Studio& studio, const std::vector<std::string>&) {
        return savedText(studio, [](const COrvenDoc& doc) {
            // The cast gives null both for an empty track and for a segment of another kind, so
            // one check covers both.
            const auto* voice =
                dynamic_cast<const CSegmentSuggestions*>(firstSegment(doc, TypeTrack::Voice));
            return voice ? voice->script : "(no voice segment)";
        });
    },
    false,
    "",
    [](const fs::path& folder) {
        fs::create_directories(folder / "recordings");
        return withSettings({{"FolderRecording", (folder / "recordings").string()},
                             {"OptionsExportFormatType", "0"}});
    }};

// Presets -> Add of a tone segment, the dialog kept open for the next name.
WindowId presetsDialog = 0;
const Destination kPresetName{
    "PresetName",
    [](Studio& studio) {
        const testing::AssertionResult drawn = drawOn(studio, kTone);
        if (!drawn)
            return drawn;
        // The dialog's id is kept outside the functions because this step opens it and the
        // entering step, called once for each text, needs it again.
        if (!studio.click(kPresetsButton) || (presetsDialog = studio.window("Presets")) == 0)
            return testing::AssertionFailure() << "no presets dialog";
        return testing::AssertionSuccess();
    },
    [](Studio& studio, const std::string& text) {
        const Rect g = desktop().geometry(presetsDialog);
        // Listed while the presets dialog is already open, so that only the name dialog counts as
        // new.
        const std::vector<WindowId> before = studio.windows();
        if (!studio.click({g.x + 414, g.y + 114}))
            return testing::AssertionFailure() << "no Add";
        return nameIn(studio, before, text);
    },
    [](Studio& studio, const std::vector<std::string>& wanted) {
        // The file name carries the segment kind in front of the typed name; the prefix selects
        // the tone presets and is cut off again.
        return untilHeld([&] { return stemsIn(studio.presets(), "[Tone] ", ".orvp"); }, wanted);
    },
    true,
    "Failed to create the new preset.",
    nullptr};

// A twelve-second tone session exported as WAV; its End of Export renames the file.
WindowId exportEnd = 0;
const Destination kExportName{
    "ExportName",
    [](Studio& studio) {
        if (testing::AssertionResult opened =
                studio.openToneSession(studio.folder() / "typing.orv");
            !opened)
            return opened;
        if (!studio.click(kExportButton) || (exportEnd = studio.window("End of Export", 60s)) == 0)
            return testing::AssertionFailure() << "no End of Export\n" << studio.errors();
        return testing::AssertionSuccess();
    },
    [](Studio& studio, const std::string& text) {
        const Rect g = desktop().geometry(exportEnd);
        // The click point scales with the dialog: at 320 by 258 it is (60, 43), at twice that size
        // (120, 86). Multiplying before dividing keeps the integer result exact enough. The dialog
        // stays open, so each text renames the same file again.
        if (!studio.click({g.x + 60 * g.width / 320, g.y + 43 * g.height / 258}) ||
            !desktop().keysTo(exportEnd, {"ctrl+a"}) || !desktop().type(text) ||
            !desktop().keys({"Return"}))
            return testing::AssertionFailure() << "the name box took no keys";
        return testing::AssertionSuccess();
    },
    [](Studio& studio, const std::vector<std::string>& wanted) {
        // Entering returns without waiting for the rename, so the polling here has to allow for
        // it.
        return untilHeld([&] { return stemsIn(studio.folder() / "exports", "", ".wav"); }, wanted);
    },
    false,
    "Failed to rename the sound file.",
    [](const fs::path& folder) {
        fs::create_directories(folder / "exports");
        return withSettings(
            {{"FolderExport", (folder / "exports").string()}, {"OptionsExportFormatType", "0"}});
    }};

class TypingProgramTest : public testing::TestWithParam<Destination> {};

} // namespace

TEST_P(TypingProgramTest, EveryTypedCharacterArrives) {
    if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the X and sound servers of test.sh";
    // The keyboard has every character typed, as the user's layout would.
    const testsupport::display::KeysFor keys(kTexts);
    // A character without a key could not be typed at all and would look like one the program
    // lost.
    ASSERT_TRUE(keys.complete()) << "too few free keys";
    const Destination& destination = GetParam();
    const fs::path folder = testsupport::freshFolder(std::string("typing-") + destination.name);
    Studio studio(folder, destination.setup ? destination.setup(folder) : ProgramSetup{});
    ASSERT_TRUE(studio.open());
    ASSERT_TRUE(destination.prepare(studio));

    // What is there before any typing, such as the exported file's first name. The refused first
    // text must leave exactly this in place.
    std::vector<std::string> held = destination.held(studio, {});
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(destination.enter(studio, text));
        // The expectation starts from what is held now. A refusal leaves it unchanged, a replacing
        // field clears it first, and presets add to it: after the third text a track name is just
        // "漢字 テスト", while the presets also still hold "Grüße, Ærø — ñandú".
        std::vector<std::string> wanted = held;
        if (*destination.slashRefusal && text.find('/') != std::string::npos) {
            const WindowId box = studio.box();
            ASSERT_NE(box, 0u) << "the refusal";
            EXPECT_NE(Studio::flat(studio.boxText(box, destination.slashRefusal))
                          .find(destination.slashRefusal),
                      std::string::npos);
            // The message has to be answered before the next text, or it would stand in the way of
            // the next clicks and keys.
            ASSERT_TRUE(desktop().answer(box, {"Return"}));
        } else {
            if (!destination.accumulates)
                wanted.clear();
            wanted.push_back(text);
            std::sort(wanted.begin(), wanted.end());
        }
        // The real content is carried on, not the expected one, so a text that arrives wrong does
        // not make the following ones fail as well.
        held = destination.held(studio, wanted);
        EXPECT_EQ(held, wanted);
    }
    EXPECT_EQ(studio.boxesShown(), 0);
    EXPECT_TRUE(studio.program().clean()) << studio.errors();
}

INSTANTIATE_TEST_SUITE_P(Fields, TypingProgramTest,
                         testing::Values(kNotes, kTrackName, kSegmentName, kRecorderScript,
                                         kPresetName, kExportName),
                         [](const testing::TestParamInfo<Destination>& info) {
                             // Gives each case a readable ending, such as
                             // EveryTypedCharacterArrives/Notes, in place of a number.
                             return std::string(info.param.name);
                         });
