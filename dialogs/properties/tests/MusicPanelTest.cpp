/*
 * Drives the music segment's panel, and its orchestra page alone, with the messages their controls
 * send. The checks look at the values in the bound segment, at its serialized composition and at
 * the stop and play messages logged by the view. An edit to the composition is written at once but
 * composed half a second later, or sooner when the panel is bound elsewhere or Compose is pressed.
 * Tests step the host's clock with host.advance to look just before and after that moment. The
 * audition test also waits in real time, because its preview is fed by the output's clock.
 */
#include "dialogs/properties/DlgSegmentMusic.h"

#include "core/model/Archive.h"
#include "core/model/SegmentMusic.h"
#include "core/model/Segments.h"
#include "core/music/GeneralMidiMap.h"
#include "dialogs/properties/tests/PanelStage.h"
#include "platform/audio/AudioDevices.h"
#include "res/MusicDialogTemplates.h"
#include "testsupport/SoundfontFolder.h"
#include "testsupport/music/FakeSynth.h"
#include "ui/UiDialogMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::midi::MidiEvent;

// The preview plays on the null device, which takes data by its clock.
bool useNullOutput() {
    // An output that is already open is reused; initOutput runs only when getOutputInfo returns
    // false, so each stage can call this again in the same process.
    platform::audio::OutputInfo output;
    return platform::audio::getOutputInfo(output) || platform::audio::initOutput(0, 44100);
}

// Serializes the composition so that two states can be compared byte for byte. Both sides of a
// comparison must come from here, with the same second argument to serialize, or the bytes could
// differ without a new piece.
Bytes pieceOf(CSegmentMusic& music) {
    CArchive ar;
    music.composition.serialize(ar, 7009);
    return ar.bytes();
}

// The music panel on a session of one music track with two music segments, and no
// soundfont, so that the instrument preview cannot open.
struct MusicStage : panels_test::Stage {
    // Declared before the panel, so the folder is in place when the panel is built and outlives
    // it.
    testsupport::SoundfontFolder noFont{"music-panel", ""};
    CDlgSegmentMusic panel;
    int track = -1;
    CSegmentMusic* first = nullptr;
    CSegmentMusic* second = nullptr;

    // Builds the session first and binds the first segment last. What the binding itself caused is
    // then wiped from the notes and the modified flag, so that a test sees only the results of its
    // own steps.
    MusicStage() {
        EXPECT_TRUE(useNullOutput());
        panel.Create(IDD_SEGMENT_MUSIC, &holder);
        panel.setDocument(&doc);
        panel.MoveWindow(0, 0, 360, 560);
        panel.ShowWindow(SW_SHOW);
        doc.tracks.removeAll();
        track = doc.tracks.addTrack(-1, TypeTrack::Music);
        first = add(0.0, 0.4);
        second = add(0.5, 0.9);
        // The first binding raises a message box that waits for an answer, so the answer has to be
        // queued before setSegment is called.
        answerBoxes();
        panel.setSegment(first);
        view->notes.clear();
        doc.clearModified();
    }
    // Hands the segment to the track and returns a plain pointer to it. The track is the owner, so
    // the pointer must not be used once the segment has been deleted or its track removed.
    CSegmentMusic* add(double start, double end) {
        auto made = CSegments::createSegment(TypeTrack::Music);
        made->start = start;
        made->end = end;
        auto* music = static_cast<CSegmentMusic*>(made.get());
        segments().insertSegment(std::move(made));
        return music;
    }
    CSegments& segments() { return doc.tracks.getTrack(track).segments; }
    // The flag comes first, because changePlayState carries no argument and the panel has to find
    // the new state in the document.
    void play(bool playing) {
        doc.isPlaying = playing;
        panel.changePlayState();
    }
    // Commits a value as the row's edit box would, without typing. The message carries the address
    // of the local string, which is sound because SendMessage returns only after the row has
    // handled it.
    static void edit(CUiProperty& row, std::string text) {
        row.SendMessage(UWM_VALUE_COMMITTED, reinterpret_cast<WPARAM>(&text), 0);
    }
    // The id must belong to a control on this very page: GetDlgItem's result is used without a
    // check. Tab page buttons therefore need the page, and the Compose button needs the panel.
    static void click(CWnd& page, int id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(id)->m_hWnd));
    }
    // SetCurSel changes the selection without notifying the parent, so the notification a user's
    // choice would cause is sent by hand.
    static void choose(CWnd& page, CComboBox& list, int position) {
        list.SetCurSel(position);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list.m_hWnd));
    }
    // Unlike a combo box, this list reports with its own message: the row in wParam and the
    // address of the list object, not its window handle, in lParam.
    static void pick(CWnd& page, CUiControlList& list, int row) {
        list.setSelection(row);
        page.SendMessage(UWM_LIST_SELCHANGE, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&list));
    }
    // The view's playback messages, in order.
    std::vector<UINT> transport() const {
        std::vector<UINT> sent;
        for (const panels_test::Note& note : view->notes)
            if (note.message == UWM_STOP || note.message == UWM_PLAY)
                sent.push_back(note.message);
        return sent;
    }
    std::vector<std::string> selectedNames() {
        std::vector<std::string> names;
        CUiControlList& list = panel.orchestra().selectedList();
        for (int row = 0; row < list.getCount(); ++row) {
            std::string name;
            list.getItemText(row, name);
            names.push_back(name);
        }
        return names;
    }
};

// Gives the names a set of instruments should show, in the order of the set. The numbers are
// positions in the catalogue and are not range checked, so the set must hold valid ones.
std::vector<std::string> namesOf(const std::vector<std::int32_t>& set) {
    CMusicInstrumentCatalogue catalogue;
    buildInstrumentCatalogue(catalogue);
    std::vector<std::string> names;
    for (std::int32_t index : set)
        names.push_back(catalogue[static_cast<std::size_t>(index)].name);
    return names;
}

// The order matters: playback is stopped before the piece is replaced and started again
// afterwards.
const std::vector<UINT> kStopPlay = {UWM_STOP, UWM_PLAY};

// The edits fall at 0, 200 and 400 ms, and each one restarts the 500 ms wait. Composition is
// therefore due at 900 ms: at 899 ms the piece is still the old one, and one more millisecond
// replaces it. A wait counted from the first edit would already have ended at 500 ms.
TEST(MusicRecompose, ThreeEditsWithinHalfASecondComposeOnceHalfASecondAfterTheLast) {
    MusicStage stage;
    stage.play(true);
    const Bytes before = pieceOf(*stage.first);
    CDlgSegmentMusicComposition& page = stage.panel.composition();
    MusicStage::edit(page.row(1), "3");
    // Marked at the edit: a close before the recomposition still asks.
    EXPECT_TRUE(stage.doc.isSessionModified());
    stage.host.advance(200);
    MusicStage::edit(page.row(2), "60");
    stage.host.advance(200);
    MusicStage::edit(page.row(3), "50");
    stage.host.advance(499);
    EXPECT_TRUE(stage.transport().empty());
    EXPECT_EQ(pieceOf(*stage.first), before);
    stage.host.advance(1);
    EXPECT_EQ(stage.transport(), kStopPlay);
    EXPECT_NE(pieceOf(*stage.first), before);
    // The value of the first edit survives the two that followed it, so one composition covers
    // them all.
    EXPECT_EQ(stage.first->composition.params.repetitions, 3);
    stage.host.advance(2000);
    EXPECT_EQ(stage.transport(), kStopPlay) << "composed once";
}

TEST(MusicRecompose, APendingEditComposesItsOwnSegmentWhenAnotherIsSelected) {
    MusicStage stage;
    const Bytes firstBefore = pieceOf(*stage.first);
    const Bytes secondBefore = pieceOf(*stage.second);
    // The segment stores the list position, 4, at once. The composition's own parameters hold the
    // matching number of bars, 16, which is looked at only after composing.
    MusicStage::choose(stage.panel.composition(), stage.panel.composition().phraseLengthList(), 4);
    EXPECT_EQ(stage.first->phraseLength, 4);
    // Binding another segment does not wait for the timer: the pending work is done for the
    // segment that was edited, before the clock moves at all.
    stage.panel.setSegment(stage.second);
    EXPECT_FALSE(stage.panel.isRecomposePending());
    EXPECT_NE(pieceOf(*stage.first), firstBefore) << "composed at once";
    EXPECT_EQ(stage.first->composition.params.barsPerPhrase, 16);
    // Well past the half second, so a timer left running would have fired by now, and would have
    // composed the second segment instead.
    stage.host.advance(1000);
    EXPECT_EQ(pieceOf(*stage.second), secondBefore) << "nobody changed the second";
    EXPECT_EQ(stage.second->phraseLength, 2);
}

// Takes the edited segment away 100 ms after the edit, while its composition is still waiting.
// Neither the timer nor the unbinding may then compose or restart playback, since the segment is
// no longer in the session.
TEST(MusicRecompose, AnEditFollowedByRemovalOrANewSessionComposesNothing) {
    enum class Then { DeleteSegment, RemoveTrack, NewSession, DeleteThenTimer };
    const struct Case {
        const char* name;
        Then then;
    } cases[] = {
        {"Ctrl+D", Then::DeleteSegment},
        {"removed track", Then::RemoveTrack},
        {"New", Then::NewSession},
        {"deleted while the timer waits", Then::DeleteThenTimer},
    };
    for (const Case& c : cases) {
        MusicStage stage;
        stage.play(true);
        MusicStage::edit(stage.panel.composition().row(4), "70");
        stage.host.advance(100);
        switch (c.then) {
        case Then::DeleteSegment:
        case Then::DeleteThenTimer:
            // Position 0 is the first segment, the one the panel is bound to.
            stage.segments().deleteSegment(0);
            break;
        case Then::RemoveTrack:
            stage.doc.tracks.removeTrack(stage.track);
            break;
        case Then::NewSession:
            stage.doc.OnNewDocument();
            break;
        }
        // Unbinding normally composes a pending edit at once, so in three cases it must notice
        // that the segment is gone. In the fourth the panel is not told, and the timer runs out
        // while it is still bound to the deleted segment.
        if (c.then != Then::DeleteThenTimer)
            stage.panel.setSegment(nullptr);
        stage.host.advance(1000);
        EXPECT_TRUE(stage.transport().empty()) << c.name;
        EXPECT_FALSE(stage.panel.isRecomposePending()) << c.name;
    }
}

TEST(MusicRecompose, HidingThePanelComposesAtOnceAndANewDocumentDropsThePendingOne) {
    MusicStage stage;
    stage.play(true);
    const Bytes before = pieceOf(*stage.first);
    MusicStage::edit(stage.panel.composition().row(4), "70");
    stage.panel.setSegment(nullptr); // the pane hides the panel
    EXPECT_EQ(stage.transport(), kStopPlay);
    EXPECT_NE(pieceOf(*stage.first), before);

    // Binds the same segment again with an empty log, so that the second half counts only its own
    // messages.
    stage.panel.setSegment(stage.first);
    stage.view->notes.clear();
    MusicStage::edit(stage.panel.composition().row(4), "80");
    COrvenDoc other;
    // Unlike a change of segment, a change of document discards the pending edit instead of
    // composing it.
    stage.panel.setDocument(&other);
    stage.host.advance(1000);
    EXPECT_TRUE(stage.transport().empty());
}

TEST(MusicRecompose, ComposeStopsRecomposesAndAlwaysEndsPlaying) {
    const struct Case {
        bool playing;
        // From a stop only a play is sent; during playback a stop comes before it. Both cases end
        // playing.
        std::vector<UINT> sent;
    } cases[] = {{false, {UWM_PLAY}}, {true, kStopPlay}};
    for (const Case& c : cases) {
        MusicStage stage;
        stage.play(c.playing);
        const Bytes before = pieceOf(*stage.first);
        // Leaves an edit waiting when the button is pressed. The modified flag is cleared after
        // it, so the flag checked further down must have been set by Compose itself.
        MusicStage::edit(stage.panel.composition().row(1), "2");
        stage.doc.clearModified();
        MusicStage::click(stage.panel, IDC_MUSIC_COMPOSE);
        EXPECT_EQ(stage.transport(), c.sent) << c.playing;
        EXPECT_NE(pieceOf(*stage.first), before) << c.playing;
        EXPECT_TRUE(stage.doc.isSessionModified()) << c.playing;
        // Had the button left the timer running, a second stop and play would show up in this
        // second.
        stage.host.advance(1000);
        EXPECT_EQ(stage.transport(), c.sent) << "the waiting edit was composed with it";
    }
}

TEST(MusicRecompose, OnlyMultiPhraseAndVariationsUsePhrases) {
    const struct Case {
        int pattern;
        bool phrasesLocked;
    } cases[] = {{2, true}, {0, false}, {3, true}, {1, false}};
    MusicStage stage;
    CDlgSegmentMusicComposition& page = stage.panel.composition();
    EXPECT_FALSE(page.row(0).isLocked());
    for (const Case& c : cases) {
        // Cleared for each case, so that every choice has to mark the session on its own.
        stage.doc.clearModified();
        MusicStage::choose(page, page.patternList(), c.pattern);
        EXPECT_EQ(stage.first->patternMode, c.pattern);
        EXPECT_EQ(page.row(0).isLocked(), c.phrasesLocked) << c.pattern;
        EXPECT_TRUE(stage.panel.isRecomposePending()) << c.pattern;
        EXPECT_TRUE(stage.doc.isSessionModified()) << c.pattern;
    }
    // A segment of its own pattern shows it when bound.
    stage.second->patternMode = 3;
    stage.panel.setSegment(stage.second);
    EXPECT_EQ(page.patternList().GetCurSel(), 3);
    EXPECT_TRUE(page.row(0).isLocked());
}

TEST(MusicRecompose, RowsAreBoundByName) {
    MusicStage stage;
    // An unbound row has no property and gives an empty name, so a missing binding fails as a
    // plain mismatch instead of reading through a null pointer.
    const auto names = [](CUiProperty& row) {
        return row.property() ? row.property()->getName() : std::string();
    };
    const std::vector<std::string> composition = {"Phrases", "Repetitions", "Improvisation",
                                                  "Intervals", "Density"};
    const std::vector<std::string> performance = {"Harmony",  "Melody",     "Percussions", "Drums",
                                                  "Ambience", "Performers", "Tempo"};
    for (int i = 0; i < CDlgSegmentMusicComposition::kRowCount; ++i)
        EXPECT_EQ(names(stage.panel.composition().row(i)), composition[i]) << i;
    for (int i = 0; i < CDlgSegmentMusicPerformance::kRowCount; ++i)
        EXPECT_EQ(names(stage.panel.performance().row(i)), performance[i]) << i;
    stage.panel.setSegment(nullptr);
    // Row 6 is the last of the seven performance rows, Tempo; it must let go of the segment's
    // property when nothing is bound.
    EXPECT_EQ(stage.panel.performance().row(6).property(), nullptr);
}

TEST(MusicRecompose, AddingAListedInstrumentSendsNothing) {
    MusicStage stage;
    CDlgSegmentMusicOrchestra& page = stage.panel.orchestra();
    CUiControlList& all = page.allList();
    const std::vector<std::int32_t> set = stage.first->composition.params.instrumentSet;
    ASSERT_FALSE(set.empty());
    // Finds the row by the instrument number kept as item data, so the test does not depend on how
    // the list is ordered. It gives -1 when the instrument is not listed.
    const auto rowOf = [&](int index) {
        for (int row = 0; row < all.getCount(); ++row)
            if (all.getItemData(row) == index)
                return row;
        return -1;
    };
    all.setSelection(rowOf(set.front()));
    MusicStage::click(page, IDC_ORCHESTRA_ADD);
    EXPECT_EQ(stage.first->composition.params.instrumentSet, set);
    EXPECT_FALSE(stage.panel.isRecomposePending());
    EXPECT_FALSE(stage.doc.isSessionModified());

    // Looks for the smallest number that is not in the set: with 0, 1 and 3 taken, it stops at 2.
    int unlisted = 0;
    while (std::find(set.begin(), set.end(), unlisted) != set.end())
        ++unlisted;
    all.setSelection(rowOf(unlisted));
    MusicStage::click(page, IDC_ORCHESTRA_ADD);
    std::vector<std::int32_t> grown = set;
    grown.push_back(unlisted);
    EXPECT_EQ(stage.first->composition.params.instrumentSet, grown);
    // The new instrument goes to the end and is selected. Rows count from zero, so its row equals
    // the old size: after five instruments it is row 5.
    EXPECT_EQ(page.selectedList().getSelection(), static_cast<int>(set.size()));
    EXPECT_TRUE(stage.panel.isRecomposePending());
    EXPECT_TRUE(stage.doc.isSessionModified()) << "marked at the edit";
}

TEST(MusicRecompose, ThePagesStayLiveWhilePlaying) {
    MusicStage stage;
    stage.play(true);
    for (CWnd* live : std::vector<CWnd*>{&stage.panel.composeButton(), &stage.panel.tabs(),
                                         &stage.panel.orchestra(), &stage.panel.composition(),
                                         &stage.panel.performance()})
        EXPECT_TRUE(live->IsWindowEnabled());
    CUiProperty& tempo = stage.panel.performance().row(6);
    EXPECT_FALSE(tempo.isLocked());
    EXPECT_TRUE(tempo.valueBox().IsWindowEnabled());
    // Tempo is written straight into the segment's property. It is not a parameter of the
    // composition, so no recomposition is scheduled and playback goes on.
    MusicStage::edit(tempo, "120");
    EXPECT_EQ(stage.first->tempo.getValue(), 120);
    EXPECT_TRUE(stage.transport().empty()) << "a performance level needs no restart";
    EXPECT_FALSE(stage.panel.isRecomposePending());
}

TEST(MusicRecompose, TabsShowOnePageAndANewSessionStartsOnTheOrchestra) {
    MusicStage stage;
    const auto shown = [&] {
        return std::vector<bool>{stage.panel.orchestra().IsWindowVisible() != FALSE,
                                 stage.panel.composition().IsWindowVisible() != FALSE,
                                 stage.panel.performance().IsWindowVisible() != FALSE};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // Tabs count from zero in the order used by the lambda: orchestra, composition, performance.
    stage.panel.SendMessage(UWM_TAB_SELECTED, 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(stage.panel.tabs().getCurrentTab(), 2);
    // Choosing a group narrows the list of instruments. The count is kept to show that going back
    // to the first tab also resets the group to 0, and with it brings back a longer list.
    MusicStage::choose(stage.panel.orchestra(), stage.panel.orchestra().groupList(), 9);
    const int pads = stage.panel.orchestra().allList().getCount();
    stage.panel.showFirstTab();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(stage.panel.orchestra().groupList().GetCurSel(), 0);
    EXPECT_GT(stage.panel.orchestra().allList().getCount(), pads);
}

TEST(MusicPreviewFailing, ListsFollowTheSegmentAndTheFailureIsToldOnce) {
    MusicStage stage;
    // Told once, by the first binding.
    EXPECT_EQ(stage.boxes, std::vector<std::string>{"Failed to initialize the ORVEN soundfont."});
    EXPECT_FALSE(stage.panel.orchestra().preview().isOpen());
    EXPECT_EQ(stage.selectedNames(), namesOf(stage.first->composition.params.instrumentSet));
    CMusicInstrumentCatalogue catalogue;
    buildInstrumentCatalogue(catalogue);
    // A preview that failed to open must not keep the lists from being filled: the full catalogue
    // is still offered.
    EXPECT_EQ(stage.panel.orchestra().allList().getCount(), static_cast<int>(catalogue.size()));

    // The second's own set, not the first's rows; and no second box.
    stage.second->composition.params.instrumentSet = {4, 9, 20};
    // Three more bindings with no answer queued for them. Another message box would be left
    // waiting, and the host would count it as a stuck loop.
    stage.panel.setSegment(stage.second);
    stage.panel.setSegment(stage.first);
    stage.panel.setSegment(stage.second);
    EXPECT_EQ(stage.host.stuckLoops, 0) << "no box waited for an answer";
    EXPECT_EQ(stage.boxes.size(), 1u);
    EXPECT_EQ(stage.selectedNames(), namesOf({4, 9, 20}));

    CDlgSegmentMusicOrchestra& page = stage.panel.orchestra();
    // Row 1 is instrument 9. Once it is gone, 20 moves up into row 1 and the selection stays
    // there. Removing that one leaves a single row, so the selection falls back to row 0.
    page.selectedList().setSelection(1);
    MusicStage::click(page, IDC_ORCHESTRA_REMOVE);
    EXPECT_EQ(stage.second->composition.params.instrumentSet, (std::vector<std::int32_t>{4, 20}));
    EXPECT_EQ(page.selectedList().getSelection(), 1);
    EXPECT_TRUE(stage.doc.isSessionModified());
    page.selectedList().setSelection(1);
    MusicStage::click(page, IDC_ORCHESTRA_REMOVE);
    EXPECT_EQ(page.selectedList().getSelection(), 0) << "the new last row";

    // Editing still works: the edit recomposes the segment shown.
    const Bytes before = pieceOf(*stage.second);
    // The clock stood still during both removals, so this one step of half a second covers them
    // together.
    stage.host.advance(500);
    EXPECT_NE(pieceOf(*stage.second), before);
    EXPECT_EQ(stage.second->composition.params.instrumentSet, std::vector<std::int32_t>{4});
}

TEST(MusicPreviewFailing, ClearCreateAndTheChoicesWriteTheSegmentShown) {
    MusicStage stage;
    CDlgSegmentMusicOrchestra& page = stage.panel.orchestra();
    stage.panel.setSegment(stage.second);
    MusicStage::click(page, IDC_ORCHESTRA_CLEAR);
    EXPECT_TRUE(stage.second->composition.params.instrumentSet.empty());
    EXPECT_EQ(page.selectedList().getCount(), 0);
    MusicStage::click(page, IDC_ORCHESTRA_CREATE);
    const auto& set = stage.second->composition.params.instrumentSet;
    // Create's choice of instruments is not fixed, so only the limits of its size are checked, and
    // that the list shows exactly what was written.
    EXPECT_GE(set.size(), 4u);
    EXPECT_LE(set.size(), 10u);
    EXPECT_EQ(stage.selectedNames(), namesOf(set));
    MusicStage::choose(page, page.drumKitList(), 6);
    MusicStage::choose(page, page.positionList(), 2);
    EXPECT_EQ(stage.second->drumKit, 6);
    EXPECT_EQ(stage.second->positionMode, 2);
    // The first segment was bound before the second; its untouched value shows that choices go
    // only to the segment bound now.
    EXPECT_EQ(stage.first->drumKit, 0);
    EXPECT_TRUE(stage.panel.isRecomposePending());
}

// An Orchestra page whose preview plays on a recording renderer with a soundfont.
struct AuditionStage : panels_test::Stage {
    testsupport::SoundfontFolder font{"music-audition", ORVEN_TEST_SOUNDFONT};
    // The page's factory is given this journal, so it is declared before the page and destroyed
    // after it.
    SynthJournal journal;
    CDlgSegmentMusicOrchestra page{recordingFactory(journal)};
    std::unique_ptr<CSegment> music = CSegments::createSegment(TypeTrack::Music);

    AuditionStage() {
        EXPECT_TRUE(useNullOutput());
        page.Create(IDD_SEGMENT_MUSIC_ORCHESTRA, &holder);
        page.setDocument(&doc);
        page.MoveWindow(0, 0, 360, 400);
        page.ShowWindow(SW_SHOW);
        page.setSegment(music.get());
    }
    // Sleeps in real time, because the host's clock does not move the audio output. It gives up
    // after 4000 waits of 5 ms, at least 20 seconds, and reports whether the queue of events ran
    // empty.
    bool settled() {
        for (int i = 0; i < 4000 && page.preview().pendingEvents() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return page.preview().pendingEvents() == 0;
    }
    // Leaves out the channel, which the test checks separately for all events.
    std::vector<std::pair<MidiEvent, int>> events() const {
        std::vector<std::pair<MidiEvent, int>> seen;
        for (const SynthEvent& event : journal.events)
            seen.emplace_back(event.type, event.param);
        return seen;
    }
};

// Follows one preview through a pick during playback, a pick when stopped, the release of the note
// and the closing and reopening around playback. The journal is never cleared, so each check
// compares everything recorded so far.
TEST(MusicAudition, APickedRowSoundsWhenStoppedAndNothingWhilePlaying) {
    AuditionStage stage;
    ASSERT_TRUE(stage.page.preview().isOpen());
    CMusicInstrumentCatalogue catalogue;
    buildInstrumentCatalogue(catalogue);
    CUiControlList& all = stage.page.allList();
    const int index = all.getItemData(5);
    // The cast drops the fraction: a volume of 0.5 gives 63.5 and so a velocity of 63.
    const int velocity = static_cast<int>(catalogue[static_cast<std::size_t>(index)].volume * 127);

    stage.doc.isPlaying = true;
    MusicStage::pick(stage.page, all, 5);
    ASSERT_TRUE(stage.settled());
    EXPECT_EQ(stage.events(), (std::vector<std::pair<MidiEvent, int>>{{MidiEvent::Drums, 0}}));

    stage.doc.isPlaying = false;
    MusicStage::pick(stage.page, all, 5);
    ASSERT_TRUE(stage.settled());
    // A note event packs the key into the low byte and the velocity above it. Key 60 at velocity
    // 63 is 60 + 256 * 63 = 16188.
    const std::vector<std::pair<MidiEvent, int>> sounding = {
        {MidiEvent::Drums, 0},
        {MidiEvent::Program, getGeneralMidiProgram(index)},
        {MidiEvent::Note, 60 + 256 * velocity}};
    EXPECT_EQ(stage.events(), sounding);
    // The note is held for two seconds of the host's clock: nothing new at 1999 ms, the release at
    // 2000 ms.
    stage.host.advance(1999);
    ASSERT_TRUE(stage.settled());
    EXPECT_EQ(stage.events().size(), sounding.size());
    stage.host.advance(1);
    ASSERT_TRUE(stage.settled());
    ASSERT_EQ(stage.events().size(), sounding.size() + 1);
    // With velocity 0 the packed value is the bare key, 60, which ends the note.
    EXPECT_EQ(stage.events().back(), std::make_pair(MidiEvent::Note, 60)) << "released";
    for (const SynthEvent& event : stage.journal.events)
        EXPECT_EQ(event.channel, 0);

    // Playback closes the preview, so that it costs the session nothing; a stop opens it.
    stage.doc.isPlaying = true;
    stage.page.changePlayState();
    EXPECT_FALSE(stage.page.preview().isOpen());
    stage.doc.isPlaying = false;
    stage.page.changePlayState();
    EXPECT_TRUE(stage.page.preview().isOpen());
}

} // namespace
