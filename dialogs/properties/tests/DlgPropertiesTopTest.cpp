/*
 * Tests the header panel of a segment: its time boxes, fades, volume and stereo rows, tabs and
 * buttons. The stage builds a session with one track, binds the panel to the edited segment and
 * clears what that reported, so a test sees just the results of its own input. Input arrives as
 * clicks and keys, and results are read from the segment, the messages noted by the view and the
 * document's modified flag. Segment times are fractions of the session length, while the boxes
 * show whole seconds.
 */
#include "dialogs/properties/DlgPropertiesTop.h"

#include "core/model/SegmentSuggestions.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "dialogs/DlgPresets.h"
#include "dialogs/properties/tests/PanelStage.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiDialogMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using panels_test::Note;

// A header panel on a session of one tone track: optionally a segment before the edited
// one that ends at P and one after it that starts at N.
struct TopStage : panels_test::Stage {
    CDlgPropertiesTop panel;
    // Points into the track's segment list, which owns the segment. It is null until session has
    // run and must not be used once that track has been removed.
    CSegment* edited = nullptr;

    TopStage() {
        panel.Create(kDlgPropertiesTopTemplate, &holder);
        panel.setDocument(&doc);
        panel.MoveWindow(0, 0, 400, 260);
        panel.ShowWindow(SW_SHOW);
    }
    // Builds a track of up to three segments: one from 0 to previousEnd, the edited one, and one
    // from nextStart to 1.0. Times are fractions of length, so 0.1 in a session of 600 seconds is
    // one minute.
    void session(int length, double start, double end, std::optional<double> previousEnd = {},
                 std::optional<double> nextStart = {}, int kind = TypeTrack::Tone) {
        doc.length = length;
        doc.tracks.removeAll();
        const int track = doc.tracks.addTrack(-1, kind);
        CSegments& segments = doc.tracks.getTrack(track).segments;
        const auto add = [&](double s, double e) {
            auto segment = CSegments::createSegment(kind);
            segment->start = s;
            segment->end = e;
            // Taken before the move, which leaves the unique_ptr empty.
            CSegment* made = segment.get();
            segments.insertSegment(std::move(segment));
            return made;
        };
        if (previousEnd)
            add(0, *previousEnd);
        edited = add(start, end);
        if (nextStart)
            add(*nextStart, 1.0);
        view->selectedTrack = track;
        // The edited segment is second when there is one before it, otherwise first.
        view->selectedIndex = previousEnd ? 1 : 0;
        panel.setSegment(edited);
        // Cleared last, because adding segments and binding the panel may already have left notes
        // or marked the document.
        view->notes.clear();
        doc.clearModified();
    }
    // Call it after session, which sets edited. The trims are in seconds of the file, so trims of
    // 5 and 25 leave 20 seconds to play.
    void useFile(double duration, double trimStart, double trimEnd) {
        edited->fileDuration = duration;
        edited->trimStart = trimStart;
        edited->trimEnd = trimEnd;
    }
    // Digits typed from the first place of the box, then Enter; empty: only a click and Enter.
    // A refused time shows one message box; more would be answered and counted too.
    void typeTime(CUiControlTime& box, const std::string& digits) {
        answerBoxes(3);
        host.click(screenCentre(box));
        // The virtual key codes of the digits equal their characters '0' to '9', so no mapping is
        // needed.
        for (char digit : digits)
            host.key(static_cast<UINT>(digit));
        host.key(VK_RETURN);
    }
};

// A time typed past a neighbour stops at the neighbour's exact edge: 00:01:30 against a previous
// end at 100.5 s gives 100.5 s, shown as 00:01:40. A file segment keeps its played length instead:
// with 20 seconds to play, From at 10 s puts To at 30 s, and To at 150 s puts From at 130 s. A
// file of 700 seconds can't fit a session of 600, so it takes the whole session, 0 to 1.0.
TEST(DlgPropertiesTop, TimeEditsFollowLimitsFilesAndTheSessionLength) {
    enum Box { From, To };
    const struct Case {
        const char* name;
        int length;
        std::optional<double> previousEnd, nextStart;
        double duration, trimStart, trimEnd; // a file segment when duration > 0
        double start, end;
        Box box;
        const char* digits;
        double newStart, newEnd;
        const char* message; // the message box's text, "" for none
        // Kept apart from modified because a refused time sends no message and leaves both times
        // alone, yet the session is still expected to be marked.
        bool timesChanged;
        bool modified;
        // A box shows its time cut to whole seconds, so 200.7 s reads 00:03:20. After a refusal it
        // goes back to the time the segment still has.
        const char* shownFrom;
        const char* shownTo;
    } cases[] = {
        // clang-format off
        {"From after To", 600, {}, {}, 0, 0, 0, 0.1, 0.2, From, "000300", 0.1, 0.2,
         "Wrong segment range: \"From\" cannot be after \"To\".", false, true,
         "00:01:00", "00:02:00"},
        {"To before From", 600, {}, {}, 0, 0, 0, 0.1, 0.2, To, "000030", 0.1, 0.2,
         "Wrong segment range: \"To\" cannot be before \"From\".", false, true,
         "00:01:00", "00:02:00"},
        {"start before the previous end", 600, 100.5 / 600, {}, 0, 0, 0,
         110.0 / 600, 200.7 / 600, From, "000130", 100.5 / 600, 200.7 / 600, "", true, true,
         "00:01:40", "00:03:20"},
        {"end after the next start", 600, {}, 300.25 / 600, 0, 0, 0,
         110.4 / 600, 200.0 / 600, To, "000600", 110.4 / 600, 300.25 / 600, "", true, true,
         "00:01:50", "00:05:00"},
        {"file segment, From moves To", 600, {}, {}, 30, 5, 25,
         0.1, 80.0 / 600, From, "000010", 10.0 / 600, 30.0 / 600, "", true, true,
         "00:00:10", "00:00:30"},
        {"file segment, To moves From", 600, {}, {}, 30, 5, 25,
         0.1, 80.0 / 600, To, "000230", 130.0 / 600, 150.0 / 600, "", true, true,
         "00:02:10", "00:02:30"},
        {"file longer than To starts at 0", 600, {}, {}, 900, 0, 700,
         0, 500.0 / 600, From, "000010", 0, 1.0, "", true, true,
         "00:00:00", "00:10:00"},
        {"unchanged commit on a cross-fade", 600, 100.5 / 600, {}, 0, 0, 0,
         95.3 / 600, 200.7 / 600, From, "", 95.3 / 600, 200.7 / 600, "", false, false,
         "00:01:35", "00:03:20"},
        {"unchanged To commit", 600, {}, 300.25 / 600, 0, 0, 0,
         95.3 / 600, 200.7 / 600, To, "", 95.3 / 600, 200.7 / 600, "", false, false,
         "00:01:35", "00:03:20"},
        {"a whole day", 86400, {}, {}, 0, 0, 0,
         0.5, 0.9, To, "240000", 0.5, 1.0, "", true, true,
         "12:00:00", "24:00:00"},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TopStage stage;
        stage.session(c.length, c.start, c.end, c.previousEnd, c.nextStart);
        if (c.duration > 0)
            stage.useFile(c.duration, c.trimStart, c.trimEnd);
        stage.typeTime(c.box == From ? stage.panel.fromBox() : stage.panel.toBox(), c.digits);
        // The exact fraction matters: a commit without typing must not replace 95.3 s with the 95
        // s the box shows.
        EXPECT_DOUBLE_EQ(stage.edited->start, c.newStart);
        EXPECT_DOUBLE_EQ(stage.edited->end, c.newEnd);
        EXPECT_EQ(stage.boxes,
                  *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        const std::vector<UINT> sent = stage.view->messages();
        EXPECT_EQ(sent, c.timesChanged ? std::vector<UINT>{UWM_SEGMENT_TIMES_CHANGED}
                                       : std::vector<UINT>{});
        EXPECT_EQ(stage.doc.isSessionModified(), c.modified);
        EXPECT_EQ(stage.panel.fromBox().getShownText(), c.shownFrom);
        EXPECT_EQ(stage.panel.toBox().getShownText(), c.shownTo);
    }
}

// Each click moves the focus on, so both boxes are entered and left without typing. The start at
// 95.3 s also lies before the previous end at 100.5 s; merely leaving the box must neither cut it
// to 95 s nor push it to 100.5 s.
TEST(DlgPropertiesTop, ClickingInAndOutOfABoxKeepsExactTimes) {
    TopStage stage;
    stage.session(600, 95.3 / 600, 200.7 / 600, 100.5 / 600);
    stage.host.click(stage.screenCentre(stage.panel.fromBox()));
    stage.host.click(stage.screenCentre(stage.panel.toBox()));
    stage.host.click(stage.screenCentre(stage.panel.header()));
    EXPECT_DOUBLE_EQ(stage.edited->start, 95.3 / 600);
    EXPECT_DOUBLE_EQ(stage.edited->end, 200.7 / 600);
    EXPECT_FALSE(stage.doc.isSessionModified());
    EXPECT_TRUE(stage.view->messages().empty());
}

TEST(DlgPropertiesTop, ShowsKindTimesLimitsFadesAndRows) {
    TopStage stage;
    // With 1200 seconds, 0.25 is 300 s or 00:05:00, and 0.5 is 600 s or 00:10:00.
    stage.session(1200, 0.25, 0.5, 0.2, 0.75);
    stage.edited->fadeInSeconds = 2.5;
    // The fade was written straight into the segment, so the panel has to be told to read it
    // again.
    stage.panel.refreshTimes();
    EXPECT_EQ(stage.panel.header().getText(), " Tone ");
    EXPECT_EQ(stage.panel.fromBox().getShownText(), "00:05:00");
    EXPECT_EQ(stage.panel.toBox().getShownText(), "00:10:00");
    EXPECT_DOUBLE_EQ(stage.panel.previousLimit(), 0.2);
    EXPECT_DOUBLE_EQ(stage.panel.nextLimit(), 0.75);
    EXPECT_EQ(stage.panel.GetDlgItem(CDlgPropertiesTop::kFadeInId)->GetWindowTextString(), "2.50");
    EXPECT_EQ(stage.panel.GetDlgItem(CDlgPropertiesTop::kFadeOutId)->GetWindowTextString(), "3.00");
    // Compares addresses: the rows must edit the segment's own properties in place, not copies.
    EXPECT_EQ(stage.panel.volumeRow().property(), &stage.edited->volume);
    EXPECT_EQ(stage.panel.stereoRow().property(), &stage.edited->stereo);
    EXPECT_EQ(stage.panel.volumeRow().label().getText(), "Volume (%)");

    // Without a segment both rows must let go of its properties, and the time updates must log a
    // line and return instead of following a null pointer.
    stage.panel.setSegment(nullptr);
    EXPECT_EQ(stage.panel.volumeRow().property(), nullptr);
    EXPECT_EQ(stage.panel.stereoRow().property(), nullptr);
    stage.panel.updateTimeFrom();
    stage.panel.updateTimeUpto();
    EXPECT_EQ(
        stage.view->logLines,
        (std::vector<std::string>{"Assertion failed - null segment pointer in updateTimeFrom().",
                                  "Assertion failed - null segment pointer in updateTimeUpto()."}));
}

TEST(DlgPropertiesTop, PlaybackLeavesVolumeStereoAndTabsLive) {
    TopStage stage;
    stage.session(600, 0.1, 0.2);
    const int locked[] = {CDlgPropertiesTop::kPresetsId, CDlgPropertiesTop::kResetId,
                          CDlgPropertiesTop::kHelpId,    CDlgPropertiesTop::kFromId,
                          CDlgPropertiesTop::kToId,      CDlgPropertiesTop::kFadeInId,
                          CDlgPropertiesTop::kFadeOutId};
    const int live[] = {CDlgPropertiesTop::kHeaderId, CDlgPropertiesTop::kVolumeId,
                        CDlgPropertiesTop::kStereoId, CDlgPropertiesTop::kTabsId};
    // Playing comes first, so the second pass proves that the locked controls come back when
    // playback stops.
    for (bool playing : {true, false}) {
        stage.doc.isPlaying = playing;
        stage.panel.changePlayState();
        for (int id : locked)
            EXPECT_EQ(stage.panel.GetDlgItem(id)->IsWindowEnabled() != FALSE, !playing) << id;
        for (int id : live)
            EXPECT_TRUE(stage.panel.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_TRUE(stage.panel.volumeRow().valueBox().IsWindowEnabled());
        EXPECT_FALSE(stage.panel.volumeRow().isLocked());
    }
}

TEST(DlgPropertiesTop, ButtonsAndTabsSendTheirMessages) {
    TopStage stage;
    stage.session(600, 0.1, 0.2);
    // Gives the reset something to undo; the volume is later compared with that of a newly made
    // tone.
    stage.edited->volume.setValue(12);
    const auto click = [&](int id) {
        stage.view->notes.clear();
        stage.host.click(stage.screenCentre(*stage.panel.GetDlgItem(id)));
    };
    click(CDlgPropertiesTop::kFadeInId);
    EXPECT_EQ(stage.view->notes, (std::vector<Note>{{'v', UWM_EDIT_FADE, 0}}));
    click(CDlgPropertiesTop::kFadeOutId);
    EXPECT_EQ(stage.view->notes, (std::vector<Note>{{'v', UWM_EDIT_FADE, 1}}));

    // Help follows the selected tab, so each tab is clicked before the help button and the last
    // topic sent is compared.
    const struct {
        int tab;
        const char* topic;
    } topics[] = {{0, "Tone"}, {1, "Effects"}, {2, "BrainwaveEntrainment"}, {3, "BilateralSound"}};
    for (const auto& t : topics) {
        stage.doc.clearModified();
        stage.view->notes.clear();
        CRect strip;
        stage.panel.tabs().GetWindowRect(&strip);
        // The tab rectangles are relative to the strip, so the strip's screen corner is added to
        // get a point to click.
        stage.host.click(strip.TopLeft() + stage.panel.tabs().tabs()[t.tab].rect.CenterPoint());
        EXPECT_EQ(stage.panel.tabs().getCurrentTab(), t.tab);
        EXPECT_EQ(stage.view->notes,
                  (std::vector<Note>{{'p', UWM_TAB_SELECTED, static_cast<WPARAM>(t.tab)}}));
        EXPECT_TRUE(stage.doc.isSessionModified());
        click(CDlgPropertiesTop::kHelpId);
        ASSERT_FALSE(stage.view->helpTopics.empty());
        EXPECT_EQ(stage.view->helpTopics.back(), t.topic);
    }

    stage.doc.clearModified();
    click(CDlgPropertiesTop::kResetId);
    EXPECT_EQ(stage.edited->volume.getValue(), CSegmentTone().volume.getValue());
    EXPECT_EQ(stage.view->notes, (std::vector<Note>{{'p', UWM_RESET_LIBRARY_FOLDER, 0},
                                                    {'v', UWM_SESSION_CHANGED, 0}}));
    EXPECT_TRUE(stage.doc.isSessionModified());
}

TEST(DlgPropertiesTop, AnAppliedPresetRefitsItsFilesAndMarksTheSession) {
    TopStage stage;
    stage.session(600, 0.1, 0.5, {}, {}, TypeTrack::Voice);
    const std::string folder = (testsupport::freshFolder("top-presets") / "My Presets").string();
    stage.doc.presets.setFolder(folder);
    stage.doc.presets.init(
        {"Voice", "Music", "Nature", "Tone", "Noise", "Breathwork", "External Audio"});
    auto& voice = dynamic_cast<CSegmentSuggestions&>(*stage.edited);
    // 40000 samples in one channel at 8000 per second make a file of 5 seconds.
    const std::string file =
        testsupport::writeWav16("preset-voice.wav", 8000, 1, std::vector<std::int16_t>(40000));
    CSegmentSuggestions source;
    source.files = {{file, false}};
    ASSERT_TRUE(stage.doc.presets.addPreset(TypeTrack::Voice, "Five seconds", source));

    // Cancelling comes first, on the same stage: it must leave the segment without files and its
    // end at 0.5, which is also the state the applied preset then starts from.
    for (bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        std::string title;
        // Queued before the click on the presets button, because that click opens a modal dialog
        // and doesn't return until it has closed.
        stage.host.whenIdle([&] {
            auto* dialog = dynamic_cast<CDlgPresets*>(CWnd::FromHandle(stage.host.activeWindow()));
            ASSERT_NE(dialog, nullptr);
            title = dialog->GetDlgItem(CDlgPresets::kTitleId)->GetWindowTextString();
            dialog->SendMessage(WM_COMMAND,
                                MAKEWPARAM(apply ? CDlgPresets::kSelectId : IDCANCEL, BN_CLICKED));
        });
        stage.view->notes.clear();
        stage.doc.clearModified();
        stage.host.click(
            stage.screenCentre(*stage.panel.GetDlgItem(CDlgPropertiesTop::kPresetsId)));
        EXPECT_EQ(title, "Voice: Segment Presets");
        EXPECT_EQ(voice.files.size(), apply ? 1u : 0u);
        EXPECT_DOUBLE_EQ(voice.start, 0.1);
        if (apply) {
            // The start stays at 0.1, or 60 s, and the end moves from 300 s to 65 s to fit the
            // 5-second file. The tolerance is a hundredth of a second, written as a fraction of
            // the session.
            EXPECT_NEAR(voice.end, 0.1 + 5.0 / 600, 0.01 / 600);
        } else {
            EXPECT_DOUBLE_EQ(voice.end, 0.5);
        }
        EXPECT_EQ(stage.doc.isSessionModified(), apply);
        EXPECT_EQ(stage.view->messages(),
                  apply ? std::vector<UINT>{UWM_SESSION_CHANGED} : std::vector<UINT>{});
    }
}

} // namespace
