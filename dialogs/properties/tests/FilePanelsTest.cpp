/*
 * Drives the sound file panels of the property dialogs through their windows: the tests send
 * button and combo box commands, then compare what the panel shows with what the segment and the
 * document now hold. A stage supplies the panel with a document, a view that records the notes
 * sent to it, and a host with a fake file chooser and a clock the test advances. A test fills a
 * segment, hands it to the panel with setSegment, queues any chooser answer and only then clicks.
 * Results are read from the segment itself, since the panels edit it in place. Registry values and
 * the trim hook outlive a stage, so the tests set or clear them themselves.
 */
#include "dialogs/properties/DlgSegmentMusicExt.h"
#include "dialogs/properties/DlgSegmentNatureBG.h"
#include "dialogs/properties/DlgSegmentSuggestions.h"

#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNatureBG.h"
#include "core/model/SegmentSuggestions.h"
#include "dialogs/properties/tests/PanelStage.h"
#include "platform/audio/AudioDevices.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/engine/CollectedMessages.h"
#include "ui/SoundEditorTrim.h"
#include "ui/UiDialogMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using P = CDlgPropertiesFileList;

// A silent mono WAV of whole seconds at 8 kHz.
std::string silentWav(const std::string& name, int seconds) {
    // The vector starts with every sample at zero, which gives the silence; 2 seconds make 16000
    // samples. The returned path goes straight into a segment's file list.
    return testsupport::writeWav16(
        name, 8000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(8000 * seconds)));
}

// Reads the texts the list control displays, from top to bottom, so a comparison checks the
// panel's refresh and not just the segment's data.
std::vector<std::string> rowsOf(CUiControlList& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.getCount(); ++i) {
        std::string text;
        list.getItemText(i, text);
        rows.push_back(text);
    }
    return rows;
}

// The base class depends on Panel, so its members have to be reached through this-> in here.
template <class Panel> struct FileStage : panels_test::PanelOnStage<Panel> {
    using panels_test::PanelOnStage<Panel>::PanelOnStage;
    platform::window::FakeFileChooser& chooser() { return *this->host.fakes.fileChooser; }
    // Sends the command to the panel itself, not to the button, so the handler has finished when
    // click returns. The id must belong to an existing control, because the item is dereferenced.
    void click(int id) {
        CWnd* item = this->panel.GetDlgItem(id);
        this->panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                reinterpret_cast<LPARAM>(item->m_hWnd));
    }
    // Counts over the whole life of the stage and resets nothing, so a later expectation in the
    // same test includes the earlier notes.
    std::size_t notesOf(UINT message) const {
        std::size_t count = 0;
        for (const panels_test::Note& note : this->view->notes)
            count += note.message == message;
        return count;
    }
};

// The voice and the nature panel side by side on one stage.
struct ListsStage : panels_test::Stage {
    // As members of the derived stage, both panels are destroyed before the base with its holder
    // window and document.
    CDlgSegmentSuggestions voice;
    CDlgSegmentNatureBG nature;
    // Both panels get the same document before they are shown, and then each takes a 300 wide half
    // of the stage.
    ListsStage() {
        voice.Create(kDlgSegmentSuggestionsTemplate, &holder);
        nature.Create(kDlgSegmentNatureBGTemplate, &holder);
        // The casts give the braced list a single element type; with two different pointer types
        // the loop would not compile.
        for (CDlgPropertiesBase* panel : {static_cast<CDlgPropertiesBase*>(&voice),
                                          static_cast<CDlgPropertiesBase*>(&nature)}) {
            panel->setDocument(&doc);
            panel->ShowWindow(SW_SHOW);
        }
        voice.MoveWindow(0, 0, 300, 300);
        nature.MoveWindow(300, 0, 300, 300);
    }
    // The flag has to be set first: changePlayState takes no argument, so the panels can learn the
    // new state only from elsewhere.
    void play(bool playing) {
        doc.isPlaying = playing;
        voice.changePlayState();
        nature.changePlayState();
    }
    static void click(CWnd& panel, int id) {
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(panel.GetDlgItem(id)->m_hWnd));
    }
    // SetCurSel does not notify the parent window, so the selection change is sent by hand, as it
    // would follow a user's choice.
    void choose(CWnd& panel, CComboBox& list, int position) {
        list.SetCurSel(position);
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(list.m_hWnd));
    }
    std::size_t notesOf(UINT message) const {
        std::size_t count = 0;
        for (const panels_test::Note& note : view->notes)
            count += note.message == message;
        return count;
    }
};

// Both list panels over their segment's files.
struct ListCase {
    const char* what;
    std::vector<int> files; // indexes into the stage's sound files
    // The row selected before the command, -1 for none.
    int selection;
    int command;                    // a button id, 0 for none
    std::vector<std::string> added; // the chooser's answer; empty: Cancel
    // The names expected in the list afterwards, from top to bottom.
    std::vector<std::string> rows;
    int selectionAfter;
    // The expected libraryRelative flag of each remaining entry, in list order.
    std::vector<bool> relative;
    bool modified;
    bool lengthUpdated; // voice only
};

// The cases fix where the selection goes. Removing keeps the index unless it falls off the end:
// with three rows, 2 becomes 1, 1 stays 1 and now names "three", and the only row leaves -1. Up
// and Down carry the selection with the moved row, and adding keeps it, or takes row 0 if the list
// was empty. Moves modify the session but do not measure the length again, as the same files add
// up to the same total.
std::vector<ListCase> listCases() {
    // Joined to the file names below without a separator in between. The added paths are not
    // created by the test, so adding must work without a readable file.
    const std::string library = getSoundLibraryFolder();
    return {
        {"remove the last",
         {0, 1, 2},
         2,
         P::kRemoveId,
         {},
         {"one", "two"},
         1,
         {false, false},
         true,
         true},
        {"remove the middle",
         {0, 1, 2},
         1,
         P::kRemoveId,
         {},
         {"one", "three"},
         1,
         {false, false},
         true,
         true},
        {"remove the only", {0}, 0, P::kRemoveId, {}, {}, -1, {}, true, true},
        {"up on the first",
         {0, 1},
         0,
         P::kUpId,
         {},
         {"one", "two"},
         0,
         {false, false},
         false,
         false},
        {"down on the last",
         {0, 1},
         1,
         P::kDownId,
         {},
         {"one", "two"},
         1,
         {false, false},
         false,
         false},
        {"up",
         {0, 1, 2},
         2,
         P::kUpId,
         {},
         {"one", "three", "two"},
         1,
         {false, false, false},
         true,
         false},
        {"down", {0, 1}, 0, P::kDownId, {}, {"two", "one"}, 1, {false, false}, true, false},
        {"add from outside the library",
         {0},
         0,
         P::kAddId,
         {"/elsewhere/Talk.Track.MP3"},
         {"one", "Talk.Track"},
         0,
         {false, false},
         true,
         true},
        {"add from inside the library",
         {},
         -1,
         P::kAddId,
         {library + "Nature/rain.wav", library + "sea.ogg"},
         {"rain", "sea"},
         0,
         {true, true},
         true,
         true},
        {"add cancelled", {0}, 0, P::kAddId, {}, {"one"}, 0, {false}, false, false},
    };
}

// Runs the same table against either panel. The voice argument picks the template and decides
// whether a new length is expected at all, so it must agree with the two type arguments.
template <class Panel, class Segment> void runListCases(bool voice) {
    const std::vector<std::string> sounds = {silentWav("one.wav", 1), silentWav("two.wav", 2),
                                             silentWav("three.wav", 3)};
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.what);
        // A new stage for each case starts with an unmodified document and no notes, which the
        // exact counts below rely on.
        FileStage<Panel> stage(voice ? kDlgSegmentSuggestionsTemplate
                                     : kDlgSegmentNatureBGTemplate);
        Segment segment;
        for (int index : c.files)
            segment.files.push_back({sounds[static_cast<std::size_t>(index)], false});
        stage.panel.setSegment(&segment);
        // Has to follow setSegment, which fills the list and makes its own selection.
        stage.panel.fileList().setSelection(c.selection);
        // Set after setSegment too, so that only the command under test can replace the -1.
        segment.fileDuration = -1; // unchanged unless the length is measured again
        if (c.command == P::kAddId)
            stage.chooser().answers.push_back({!c.added.empty(), c.added});
        stage.click(c.command);

        EXPECT_EQ(rowsOf(stage.panel.fileList()), c.rows);
        EXPECT_EQ(stage.panel.fileList().getSelection(), c.selectionAfter);
        std::vector<bool> relative;
        for (const CFileListEntry& entry : segment.files)
            relative.push_back(entry.libraryRelative);
        EXPECT_EQ(relative, c.relative);
        EXPECT_EQ(stage.doc.isSessionModified(), c.modified);
        // A measured length is told from an untouched one by the marker alone; the files' actual
        // lengths do not matter here. Each new length must come with exactly one note to the view,
        // and no note may come without one.
        const bool updated = segment.fileDuration != -1;
        EXPECT_EQ(updated, voice && c.lengthUpdated);
        EXPECT_EQ(stage.notesOf(UWM_SEGMENT_TIMES_CHANGED), updated ? 1u : 0u);
    }
}

TEST(FilePanels, VoiceListCommands) {
    runListCases<CDlgSegmentSuggestions, CSegmentSuggestions>(true);
}

// With false, even the cases marked lengthUpdated must leave the duration at -1 and send no times
// note.
TEST(FilePanels, NatureListCommands) {
    runListCases<CDlgSegmentNatureBG, CSegmentNatureBG>(false);
}

// Library files keep the library-relative path; the list shows their names either way.
TEST(FilePanels, AddStoresLibraryFilesRelativeAndKeepsTheFolder) {
    ListsStage stage;
    CSegmentSuggestions voice;
    CSegmentNatureBG nature;
    stage.voice.setSegment(&voice);
    stage.nature.setSegment(&nature);
    struct Case {
        const char* folderValue;
        CDlgPropertiesFileList* panel;
        std::vector<CFileListEntry>* files;
    };
    const std::string library = getSoundLibraryFolder();
    auto& chooser = *stage.host.fakes.fileChooser;
    // Each panel remembers its folder under its own registry value, while both share the one
    // chooser.
    for (const Case& c : {Case{"FolderVoice", &stage.voice, &voice.files},
                          Case{"FolderNature", &stage.nature, &nature.files}}) {
        SCOPED_TRACE(c.folderValue);
        regWriteString(RegHive::CurrentUser, c.folderValue, "/start/here");
        // Drops the first panel's request, so that exactly one is expected in the second pass as
        // well.
        chooser.asked.clear();
        // One file inside the library and one outside, in a single answer, so each entry has to be
        // judged by itself.
        chooser.answers.push_back({true, {library + "Birds/dawn.WAV", "/other/Far Away.ogg"}});
        ListsStage::click(*c.panel, P::kAddId);
        ASSERT_EQ(chooser.asked.size(), 1u);
        const platform::window::FileChoice& asked = chooser.asked.front();
        EXPECT_EQ(asked.initialFolder, "/start/here");
        EXPECT_TRUE(asked.multiSelect);
        EXPECT_EQ(asked.title, "Select sound files");
        ASSERT_EQ(asked.filters.size(), 2u);
        EXPECT_EQ(asked.filters[0].patterns,
                  (std::vector<std::string>{"*.wav", "*.aif", "*.mp3", "*.mp2", "*.mp1", "*.ogg"}));
        // Only the library folder is cut off: the subfolder and the upper case extension stay in
        // the stored path.
        EXPECT_EQ(*c.files, (std::vector<CFileListEntry>{{"Birds/dawn.WAV", true},
                                                         {"/other/Far Away.ogg", false}}));
        EXPECT_EQ(rowsOf(c.panel->fileList()), (std::vector<std::string>{"dawn", "Far Away"}));
        // The remembered folder comes from the second chosen file: the first would have left the
        // library's Birds folder here.
        std::string folder;
        regReadString(RegHive::CurrentUser, c.folderValue, folder);
        EXPECT_EQ(folder, "/other");
    }
}

// Covers the ways to have no selected file, no segment and no selection, which both give an empty
// string.
TEST(FilePanels, SelectedFileIsTheVoiceRowsAbsolutePath) {
    FileStage<CDlgSegmentSuggestions> stage(kDlgSegmentSuggestionsTemplate);
    EXPECT_EQ(stage.panel.getSelectedFile(), "");
    CSegmentSuggestions voice;
    voice.files = {{"/a/first.wav", false}, {"Voice/second.mp3", true}};
    stage.panel.setSegment(&voice);
    // No selection was made by the test, so setSegment itself has picked row 0.
    EXPECT_EQ(stage.panel.getSelectedFile(), "/a/first.wav");
    stage.panel.fileList().setSelection(1);
    // A library-relative entry is joined to the library folder when it is read; the stored path
    // stays relative.
    EXPECT_EQ(stage.panel.getSelectedFile(), getSoundLibraryFolder() + "Voice/second.mp3");
    stage.panel.fileList().setSelection(-1);
    EXPECT_EQ(stage.panel.getSelectedFile(), "");
    EXPECT_TRUE(stage.panel.fillsPaneHeight());
}

// Up and Down name no row after an empty list follows a full one.
TEST(FilePanels, AnEmptyListAfterAFullOneLeavesNoSelection) {
    FileStage<CDlgSegmentNatureBG> stage(kDlgSegmentNatureBGTemplate);
    CSegmentNatureBG full;
    full.files = {{"/a/one.wav", false}, {"/a/two.wav", false}};
    CSegmentNatureBG empty;
    stage.panel.setSegment(&full);
    // Selects the second row on purpose: an index of 1 kept across the switch would point past the
    // end of the empty list.
    stage.panel.fileList().setSelection(1);
    stage.panel.setSegment(&empty);
    EXPECT_EQ(stage.panel.fileList().getCount(), 0);
    EXPECT_EQ(stage.panel.fileList().getSelection(), -1);
    // Every command that works on the selected row is tried, and with none selected each must
    // leave the segment and the document alone.
    for (int id : {P::kUpId, P::kDownId, P::kRemoveId, P::kPlayId})
        stage.click(id);
    EXPECT_TRUE(empty.files.empty());
    EXPECT_FALSE(stage.doc.isSessionModified());
}

TEST(FilePanels, PlayingLocksTheListsAndStoppingSelectsTheFirstRow) {
    ListsStage stage;
    CSegmentSuggestions voice;
    voice.files = {{"/a/one.wav", false}, {"/a/two.wav", false}};
    CSegmentNatureBG nature;
    nature.files = voice.files;
    stage.voice.setSegment(&voice);
    stage.nature.setSegment(&nature);
    struct Case {
        CDlgPropertiesFileList* panel;
        std::vector<CUiProperty*> rows;
    };
    // The property rows that must lock during playback: one on the voice panel, two on the nature
    // panel.
    const Case cases[] = {
        {&stage.voice, {&stage.voice.gapRow()}},
        {&stage.nature, {&stage.nature.changeRow(), &stage.nature.transitionRow()}},
    };
    // The order matters: playing first clears the selection made by setSegment, so the 0 seen
    // after stopping must come from the stop itself.
    for (bool playing : {true, false}) {
        stage.play(playing);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << playing << " " << c.rows.size());
            EXPECT_EQ(c.panel->fileList().getSelection(), playing ? -1 : 0);
            // IsWindowEnabled returns a BOOL, where any nonzero value means enabled, so it is
            // turned into a bool before the comparison.
            EXPECT_EQ(c.panel->fileList().IsWindowEnabled() != FALSE, !playing);
            for (int id : P::kButtonIds)
                EXPECT_EQ(c.panel->GetDlgItem(id)->IsWindowEnabled() != FALSE, !playing) << id;
            EXPECT_EQ(c.panel->orderList().IsWindowEnabled() != FALSE, !playing);
            for (CUiProperty* row : c.rows)
                EXPECT_EQ(row->isLocked(), playing);
        }
    }
}

TEST(FilePanels, OrderListsAndRows) {
    ListsStage stage;
    // Reads the text of the current selection, so the combo box must have one, even before a
    // segment is set.
    const auto textOf = [](CComboBox& list) {
        std::string text;
        list.GetLBText(list.GetCurSel(), text);
        return text;
    };
    // Before any segment.
    EXPECT_EQ(textOf(stage.nature.orderList()), "Random list of sounds");
    EXPECT_EQ(textOf(stage.voice.orderList()), "Order list of files");

    CSegmentNatureBG nature;
    nature.shuffle = false;
    stage.nature.setSegment(&nature);
    EXPECT_EQ(textOf(stage.nature.orderList()), "Order list of sounds");
    // Compares addresses: the row has to edit the segment's own property, not a copy of it.
    EXPECT_EQ(stage.nature.changeRow().property(), &nature.change);
    EXPECT_EQ(stage.nature.transitionRow().property(), &nature.transition);
    EXPECT_EQ(stage.nature.changeRow().label().getText(), "Change (minutes)");
    EXPECT_EQ(stage.nature.transitionRow().label().getText(), "Transition (seconds)");
    stage.choose(stage.nature, stage.nature.orderList(), 1);
    EXPECT_TRUE(nature.shuffle);
    EXPECT_TRUE(stage.doc.isSessionModified());
    // Switching the nature order modifies the session but changes no times, so the count is still
    // zero when the voice part begins.
    EXPECT_EQ(stage.notesOf(UWM_SEGMENT_TIMES_CHANGED), 0u);

    CSegmentSuggestions voice;
    voice.files = {{silentWav("order.wav", 2), false}};
    stage.voice.setSegment(&voice);
    EXPECT_EQ(stage.voice.gapRow().property(), &voice.gap);
    EXPECT_EQ(stage.voice.gapRow().label().getText(), "Gap (seconds)");
    stage.choose(stage.voice, stage.voice.orderList(), 1);
    EXPECT_EQ(voice.order, 1);
    EXPECT_EQ(voice.fileDuration, 0.0); // a shuffled list has no fixed length
    stage.choose(stage.voice, stage.voice.orderList(), 0);
    // One file has no gap after it, so the length is the 2 s of sound plus 0.001.
    EXPECT_NEAR(voice.fileDuration, 2.001, 1e-9);
    // One note for each of the two voice order changes: to a length of 0, and back to 2.001.
    EXPECT_EQ(stage.notesOf(UWM_SEGMENT_TIMES_CHANGED), 2u);
}

// A Gap edit in its row reaches the length at the next tick while the panel shows.
TEST(FilePanels, GapWatchFollowsTheRowWhileShown) {
    FileStage<CDlgSegmentSuggestions> stage(kDlgSegmentSuggestionsTemplate);
    CSegmentSuggestions voice;
    for (const char* name : {"gap1.wav", "gap2.wav", "gap3.wav"})
        voice.files.push_back({silentWav(name, 2), false});
    voice.updateFileInfo(600, 44100);
    ASSERT_NEAR(voice.fileDuration, 22.001, 1e-9); // 2 gaps of 8 s and 6 s of files
    stage.panel.setSegment(&voice);

    // The property is changed without telling the panel, so only its timed check can notice. With
    // 2 gaps of 2 s and 6 s of files, the length becomes 10.001.
    voice.gap.setValue(2);
    stage.host.advance(CDlgSegmentSuggestions::kGapWatchMs);
    EXPECT_NEAR(voice.fileDuration, 10.001, 1e-9);
    EXPECT_EQ(stage.notesOf(UWM_SEGMENT_TIMES_CHANGED), 1u);
    // More time passes with the gap untouched, which must not bring a second note.
    stage.host.advance(500);
    EXPECT_EQ(stage.notesOf(UWM_SEGMENT_TIMES_CHANGED), 1u) << "only changes count";

    // While hidden, the panel must ignore the new gap of 5, so both the length and the note count
    // stay as they were.
    stage.panel.ShowWindow(SW_HIDE);
    voice.gap.setValue(5);
    stage.host.advance(500);
    EXPECT_NEAR(voice.fileDuration, 10.001, 1e-9);
    EXPECT_EQ(stage.notesOf(UWM_SEGMENT_TIMES_CHANGED), 1u);

    // The edit made while hidden is not lost: the first check after showing finds it, and 2 gaps
    // of 5 s and 6 s of files give 16.001.
    stage.panel.ShowWindow(SW_SHOW);
    stage.host.advance(CDlgSegmentSuggestions::kGapWatchMs);
    EXPECT_NEAR(voice.fileDuration, 16.001, 1e-9);
}

// A listed file that is gone: the player says why, the panel says what failed.
TEST(FilePanels, PlayingAMissingFileShowsBothMessagesAndChangesNothing) {
    FileStage<CDlgSegmentSuggestions> stage(kDlgSegmentSuggestionsTemplate);
    // Has to exist before the click to collect the player's own message, which is separate from
    // the panel's box.
    CCollectedMessages engineMessages;
    CSegmentSuggestions voice;
    voice.files = {{testsupport::fixturePath("gone.wav"), false}};
    const auto before = voice.files;
    stage.panel.setSegment(&voice);
    std::vector<std::string> boxes;
    // Registered before the click, because the message box opens inside it and has to be answered
    // from there.
    stage.host.whenIdle([&] {
        // The cast gives null while another window is active; the callback then leaves without
        // answering anything.
        auto* box = dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(stage.host.activeWindow()));
        if (!box)
            return;
        // The texts are copied before the command is sent, and the box is not touched after it.
        boxes = {box->title, box->text};
        box->SendMessage(WM_COMMAND, 1000, 0);
    });
    stage.click(P::kPlayId);
    const std::vector<CEngineMessage> shown = engineMessages.all();
    // Stops the test here if nothing was collected, since back() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().caption, "Play a Sound File");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Play File", "Failed to open the sound file."}));
    EXPECT_FALSE(stage.panel.isPreviewing());
    EXPECT_EQ(voice.files, before);
    EXPECT_FALSE(stage.doc.isSessionModified());
}

// A preview has no Stop button once its panel is hidden or shows another segment.
TEST(FilePanels, PreviewStopsWhenThePanelHidesOrChangesSegment) {
    // Long enough that the preview does not reach its own end during the test, so a stop can only
    // come from the panel.
    const std::string sound = silentWav("preview.wav", 30);
    // The output has to be open before a panel can play; it is shared by both cases and closed
    // after the loop.
    ASSERT_TRUE(platform::audio::initOutput(0, 44100));
    struct Case {
        const char* what;
        bool hide;
    };
    for (const Case& c : {Case{"hidden", true}, Case{"another segment", false}}) {
        SCOPED_TRACE(c.what);
        FileStage<CDlgSegmentNatureBG> stage(kDlgSegmentNatureBGTemplate);
        CSegmentNatureBG first;
        CSegmentNatureBG second;
        first.files = {{sound, false}};
        stage.panel.setSegment(&first);
        stage.click(P::kPlayId);
        ASSERT_TRUE(stage.panel.isPreviewing());
        std::string text;
        stage.panel.button(P::kPlayId).GetWindowText(text);
        EXPECT_EQ(text, "Stop");
        if (c.hide) {
            stage.panel.ShowWindow(SW_HIDE);
            // Lets the host's clock run for 100 ms after hiding, before the preview is expected to
            // have ended.
            stage.host.advance(100);
        } else {
            stage.panel.setSegment(&first); // the same segment again keeps it
            EXPECT_TRUE(stage.panel.isPreviewing());
            stage.panel.setSegment(&second);
        }
        EXPECT_FALSE(stage.panel.isPreviewing());
        // The one button serves both purposes, so its text must go back to "Play" together with
        // the state.
        stage.panel.button(P::kPlayId).GetWindowText(text);
        EXPECT_EQ(text, "Play");
    }
    // Comes after the loop, when the stages and their panels are already gone.
    platform::audio::freeOutput();
}

struct MusicExtStage : FileStage<CDlgSegmentMusicExt> {
    MusicExtStage() : FileStage<CDlgSegmentMusicExt>(kDlgSegmentMusicExtTemplate) {}
    // The hook is not part of the stage, so without this it would stay for the next case, possibly
    // holding references to locals that no longer exist.
    ~MusicExtStage() { installTrimHook({}); }
    // Joins the three labels with bars so that one comparison covers them all; an empty trim text
    // leaves a bar at the end.
    std::string texts() {
        return panel.nameLabel().getText() + "|" + panel.lengthLabel().getText() + "|" +
               panel.trimLabel().getText();
    }
};

TEST(FilePanels, ANewExternalFileResetsTheTrim) {
    const std::string first = silentWav("first.wav", 3);
    const std::string second = silentWav("second.wav", 2);
    struct Case {
        int playMode;
        double fileDuration;
    };
    // In play mode 0 the segment takes the new file's 2 s as its duration; in modes 1 and 2 it is
    // 0. The trim is reset the same way in all three.
    for (const Case& c : {Case{0, 2.0}, Case{1, 0.0}, Case{2, 0.0}}) {
        SCOPED_TRACE(c.playMode);
        MusicExtStage stage;
        CSegmentMusicExt audio;
        audio.path = first;
        audio.playMode = c.playMode;
        // A trim that differs from the whole file at both ends, so a leftover value would show:
        // 0.5 must become 0, and 1.5 must become the new file's 2.0.
        audio.trimStart = 0.5;
        audio.trimEnd = 1.5;
        stage.panel.setSegment(&audio);
        EXPECT_EQ(stage.panel.methodList().GetCurSel(), c.playMode);
        EXPECT_EQ(stage.panel.trimLabel().getText(), "00:00:00.500 - 00:00:01.500 : 00:00:01.000");
        regWriteString(RegHive::CurrentUser, "FolderExternalMusic", "/music");
        stage.chooser().answers.push_back({true, {second}});
        stage.click(CDlgSegmentMusicExt::kFileId);
        ASSERT_EQ(stage.chooser().asked.size(), 1u);
        EXPECT_FALSE(stage.chooser().asked[0].multiSelect);
        EXPECT_EQ(stage.chooser().asked[0].initialFolder, "/music");
        EXPECT_EQ(audio.path, second);
        EXPECT_EQ(audio.trimStart, 0.0);
        EXPECT_EQ(audio.trimEnd, 2.0);
        EXPECT_EQ(audio.fileDuration, c.fileDuration);
        // The trim text is empty because the trim now covers the whole new file.
        EXPECT_EQ(stage.texts(), "second.wav|Length: 00:00:02.000|");
        std::string folder;
        regReadString(RegHive::CurrentUser, "FolderExternalMusic", folder);
        EXPECT_EQ(folder, std::filesystem::path(second).parent_path().string());
        EXPECT_TRUE(stage.doc.isSessionModified());
        // Path, trim and duration all change, yet the view is told once.
        EXPECT_EQ(stage.notesOf(UWM_SEGMENT_TIMES_CHANGED), 1u);
    }
}

TEST(FilePanels, TrimLabelTexts) {
    const std::string sound = silentWav("trim-label.wav", 4);
    struct Case {
        std::string path;
        double start, end;
        const char* text;
    };
    // The text is empty when the trimmed part is not shorter than the 4 s file: 0 to 4 lasts 4 s,
    // and so does 1 to 5. From 1 to 4 is only 3 s, so it is shown. Without a path there is nothing
    // to compare, and the text is empty too.
    const Case cases[] = {
        {sound, 0, 4, ""},
        {sound, 0.25, 1.5, "00:00:00.250 - 00:00:01.500 : 00:00:01.250"},
        {sound, 0, 2, "00:00:00.000 - 00:00:02.000 : 00:00:02.000"},
        {sound, 1, 4, "00:00:01.000 - 00:00:04.000 : 00:00:03.000"},
        {sound, 1, 5, ""}, // as long as the file, if past its end
        {"", 1, 2, ""},
    };
    // One stage serves all the cases, so each setSegment must also replace the previous segment's
    // text, including with an empty one.
    MusicExtStage stage;
    for (const Case& c : cases) {
        CSegmentMusicExt audio;
        audio.path = c.path;
        audio.trimStart = c.start;
        audio.trimEnd = c.end;
        stage.panel.setSegment(&audio);
        EXPECT_EQ(stage.panel.formatTrimText(), c.text) << c.start << " " << c.end;
        EXPECT_EQ(stage.panel.trimLabel().getText(), c.text);
    }
}

// The editor's range counts only when it ended with OK: a file it could not load would
// otherwise wipe the trims out.
TEST(FilePanels, TrimTakesTheEditorsRangeOnlyOnOk) {
    const std::string sound = silentWav("trim.wav", 4);
    struct Case {
        const char* what;
        bool ok;
        double start, end;
    };
    const Case cases[] = {
        {"loaded and closed", true, 0.5, 2.5},
        {"closed with the close box", true, 1.0, 4.0},
        {"could not load", false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MusicExtStage stage;
        std::vector<std::string> asked;
        // Takes the place of the editor window. It writes to start and end even when it returns
        // false, so the panel may take the values over only after looking at the result.
        installTrimHook([&](const std::string& path, double& start, double& end) {
            asked.push_back(path + " " + std::to_string(start) + " " + std::to_string(end));
            start = c.start;
            end = c.end;
            return c.ok;
        });
        CSegmentMusicExt audio;
        audio.path = sound;
        audio.trimStart = 1.0;
        audio.trimEnd = 3.0;
        stage.panel.setSegment(&audio);
        ASSERT_TRUE(stage.panel.trimButton().IsWindowEnabled());
        stage.click(CDlgSegmentMusicExt::kTrimId);
        // to_string prints six decimals. The single entry shows that the editor was asked once,
        // with the segment's path and current trim.
        EXPECT_EQ(asked, (std::vector<std::string>{sound + " 1.000000 3.000000"}));
        // In the failing case the hook wrote 0 and 0, but the segment must keep 1.0 and 3.0, with
        // the session unmodified and no note sent.
        EXPECT_EQ(audio.trimStart, c.ok ? c.start : 1.0);
        EXPECT_EQ(audio.trimEnd, c.ok ? c.end : 3.0);
        EXPECT_EQ(stage.doc.isSessionModified(), c.ok);
        EXPECT_EQ(stage.notesOf(UWM_SESSION_CHANGED), c.ok ? 1u : 0u);
        EXPECT_EQ(stage.panel.trimLabel().getText(), stage.panel.formatTrimText());
    }
}

TEST(FilePanels, TrimNeedsAFileAndTheEditor) {
    const std::string sound = silentWav("trim-enabled.wav", 1);
    struct Case {
        bool hook;
        bool file;
        bool playing;
        bool enabled;
    };
    // The button needs the hook, a file and a stopped session all at once. The length label and
    // the selected file depend on the file alone.
    const Case cases[] = {
        {true, true, false, true},    {false, true, false, false}, {true, false, false, false},
        {false, false, false, false}, {true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hook << c.file << c.playing);
        MusicExtStage stage;
        // Installed before setSegment and play, so that the panel can already find it when it
        // updates the button.
        if (c.hook)
            installTrimHook([](const std::string&, double&, double&) { return true; });
        CSegmentMusicExt audio;
        if (c.file)
            audio.path = sound;
        stage.panel.setSegment(&audio);
        stage.play(c.playing);
        EXPECT_EQ(stage.panel.trimButton().IsWindowEnabled() != FALSE, c.enabled);
        EXPECT_EQ(stage.panel.lengthLabel().getText(), c.file ? "Length: 00:00:01.000" : "");
        EXPECT_EQ(stage.panel.getSelectedFile(), c.file ? sound : "");
    }
}

TEST(FilePanels, PlayMethodSetsTheLength) {
    MusicExtStage stage;
    CSegmentMusicExt audio;
    audio.path = silentWav("method.wav", 3);
    stage.panel.setSegment(&audio);
    // Pairs with the methods below by index. The last step returns to method 0 to show that the 3
    // s come back after a method without a fixed length.
    const double expected[] = {3.0, 0.0, 0.0, 3.0};
    const int methods[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        stage.choose(stage.panel.methodList(), methods[i]);
        EXPECT_EQ(audio.playMode, methods[i]);
        EXPECT_EQ(audio.fileDuration, expected[i]) << i;
    }
    // The test never set a trim, so the panel must have filled in the end from the file's length.
    EXPECT_EQ(audio.trimEnd, 3.0);
    EXPECT_TRUE(stage.doc.isSessionModified());
}

// A file that cannot be read leaves what the segment was saved with.
TEST(FilePanels, AnUnreadableExternalFileKeepsTrimsAndLength) {
    const std::string broken = testsupport::fixturePath("broken.mp3");
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the panel tries to read it.
    std::ofstream(broken) << "not a sound";
    MusicExtStage stage;
    CSegmentMusicExt audio;
    audio.path = broken;
    audio.trimStart = 1.0;
    audio.trimEnd = 5.0;
    // Distinctive values, so that any recalculation of the segment's start and end would show.
    audio.start = 0.1;
    audio.end = 0.3;
    stage.panel.setSegment(&audio);
    // Method 0 is the one that takes its length from the file, so it would be the one to overwrite
    // the saved values.
    stage.choose(stage.panel.methodList(), 0);
    EXPECT_EQ(audio.trimStart, 1.0);
    EXPECT_EQ(audio.trimEnd, 5.0);
    EXPECT_EQ(audio.fileDuration, 0.0); // no refit
    EXPECT_EQ(audio.start, 0.1);
    EXPECT_EQ(audio.end, 0.3);
    // The name comes from the path alone, so it is shown even for a file that cannot be read.
    EXPECT_EQ(stage.panel.nameLabel().getText(), "broken.mp3");
}

} // namespace
