#include "FramePixels.h"
#include "Studio.h"

#include "core/engine/AudioFileDurationProbe.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentNatureBG.h"
#include "core/model/SegmentSuggestions.h"
#include "dialogs/properties/DlgSegmentMusic.h"
#include "dialogs/properties/DlgSegmentMusicExt.h"
#include "dialogs/properties/DlgSegmentNatureBG.h"
#include "dialogs/properties/DlgSegmentSuggestions.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

std::string silentWav(const std::string& name, int seconds) {
    return testsupport::writeWav16(
        name, 8000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(8000 * seconds)));
}

// The main window with a segment of one kind selected and its sound panel showing.
struct FilePanelsStudio {
    Studio studio;

    FilePanelsStudio() {
        installAudioFileDurationProbe();
        studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
        studio.host.pump();
    }
    CSegment& add(int kind, double startSeconds, double endSeconds) {
        const int track = studio.trackOfKind(kind);
        std::unique_ptr<CSegment> made = CSegments::createSegment(kind);
        CSegment& segment = *made;
        segment.start = startSeconds / studio.session().length;
        segment.end = endSeconds / studio.session().length;
        studio.session().tracks.getTrack(track).segments.insertSegment(std::move(made));
        return segment;
    }
    void select(int kind) {
        studio.view->tracksPane().selectedTrack = studio.trackOfKind(kind);
        studio.view->tracksPane().selectedSegment = 0;
        studio.send(UWM_SESSION_CHANGED);
        studio.host.pump();
    }
    template <class Panel> Panel& panel() {
        CPaneProperties& pane = studio.view->propertiesPane();
        for (CWnd* child = pane.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (auto* found = dynamic_cast<Panel*>(child))
                return *found;
        }
        throw std::runtime_error("no such panel");
    }
    double seconds(const CSegment& segment) {
        return (segment.end - segment.start) * studio.session().length;
    }
    void type(CUiProperty& row, const std::string& text) {
        CRect rect;
        row.valueBox().GetWindowRect(&rect);
        studio.host.click(rect.CenterPoint());
        studio.host.key(VK_END);
        for (int i = 0; i < 8; ++i)
            studio.host.key(VK_BACK);
        studio.host.type(text);
        studio.host.key(VK_RETURN);
    }
};

// Typing a Gap into the voice panel's row: the segment's block ends earlier at the next tick.
TEST(ViewFilePanelsTest, AGapTypedIntoTheVoicePanelRefitsTheSegment) {
    FilePanelsStudio s;
    auto& voice = static_cast<CSegmentSuggestions&>(s.add(TypeTrack::Voice, 60, 200));
    for (const char* name : {"view300.wav", "view500.wav", "view700.wav"})
        voice.files.push_back({silentWav(name, 2), false});
    s.select(TypeTrack::Voice);
    auto& panel = s.panel<CDlgSegmentSuggestions>();
    ASSERT_TRUE(panel.IsWindowVisible());
    EXPECT_EQ(panel.fileList().getCount(), 3);
    // The pane gives the list panel the free height, more than its own template's.
    CRect rect;
    panel.GetClientRect(&rect);
    EXPECT_GT(rect.Height(), 250);

    s.studio.session().clearModified();
    s.type(panel.gapRow(), "2");
    EXPECT_EQ(voice.gap.getValue(), 2);
    s.studio.host.advance(CDlgSegmentSuggestions::kGapWatchMs);
    EXPECT_NEAR(s.seconds(voice), 10.001, 1e-6); // 2 gaps of 2 s and three files of 2 s
    EXPECT_TRUE(s.studio.session().isSessionModified());
}

// The panel's update of the segment's length repaints the whole view without erasing; the
// voice panel shows its gradient again, not the pane's flat grey, as at its first paint.
TEST(ViewFilePanelsTest, TheLengthUpdateOfAPanelRepaintsTheViewAsItsFirstPaint) {
    FilePanelsStudio s;
    auto& voice = static_cast<CSegmentSuggestions&>(s.add(TypeTrack::Voice, 60, 200));
    for (const char* name : {"paint300.wav", "paint500.wav", "paint700.wav"})
        voice.files.push_back({silentWav(name, 2), false});
    s.select(TypeTrack::Voice);
    auto& panel = s.panel<CDlgSegmentSuggestions>();
    s.type(panel.gapRow(), "2");
    framePixels(s.studio);
    ASSERT_FALSE(platform::window::hasInvalidArea(s.studio.frame->m_hWnd));
    s.studio.host.advance(CDlgSegmentSuggestions::kGapWatchMs);
    ASSERT_NEAR(s.seconds(voice), 10.001, 1e-6) << "the length followed the gap";
    const Pixels shown = framePixels(s.studio);
    invalidateAll(*s.studio.frame);
    const Pixels whole = framePixels(s.studio);

    CRect rect;
    panel.GetWindowRect(&rect);
    s.studio.frame->ScreenToClient(&rect);
    const COLORREF paneGrey = RGB(90, 90, 90);
    EXPECT_EQ(countColour(shown, rect, paneGrey), countColour(whole, rect, paneGrey))
        << "the pane's grey over the panel";
    EXPECT_EQ(differingPixels(shown, whole), 0);
}

// A new file for an external-audio segment that plays once: its block is the file's length.
TEST(ViewFilePanelsTest, ANewExternalFileGivesTheSegmentItsLength) {
    FilePanelsStudio s;
    auto& audio = static_cast<CSegmentMusicExt&>(s.add(TypeTrack::ExternalAudio, 30, 300));
    s.select(TypeTrack::ExternalAudio);
    auto& panel = s.panel<CDlgSegmentMusicExt>();
    ASSERT_TRUE(panel.IsWindowVisible());
    EXPECT_FALSE(panel.trimButton().IsWindowEnabled()) << "no file yet";
    s.studio.host.fakes.fileChooser->answers.push_back({true, {silentWav("view600.wav", 3)}});
    CRect rect;
    panel.fileButton().GetWindowRect(&rect);
    s.studio.host.click(rect.CenterPoint());
    EXPECT_EQ(panel.lengthLabel().getText(), "Length: 00:00:03.000");
    EXPECT_NEAR(s.seconds(audio), 3.0, 1e-6);
    // The shell's trim hook runs the sound editor.
    EXPECT_TRUE(panel.trimButton().IsWindowEnabled());
}

// A block shorter than its drawn width (3 s here, a few pixels) is picked by a click
// anywhere near its drawn middle, not only on its first pixels: with another track's
// segment selected, the click shows the external-audio panel and makes no segment.
TEST(ViewFilePanelsTest, AClickOnAShortBlockOfAnotherTrackShowsItsPanel) {
    FilePanelsStudio s;
    s.add(TypeTrack::Voice, 60, 70);
    CSegment& audio = s.add(TypeTrack::ExternalAudio, 300, 303);
    s.select(TypeTrack::Voice);
    ASSERT_TRUE(s.panel<CDlgSegmentSuggestions>().IsWindowVisible());
    CPaneTracks& tracks = s.studio.view->tracksPane();
    const int track = s.studio.trackOfKind(TypeTrack::ExternalAudio);
    const CRect exact = tracks.rows().segmentRect(audio.start, audio.end, track);
    const CRect drawn = tracks.blockRect(audio, track);
    ASSERT_LT(exact.Width(), 5);
    ASSERT_GT(drawn.Width(), 10);
    // Past the segment's end, inside the block the user sees.
    CPoint point(drawn.left + drawn.Width() / 2, drawn.CenterPoint().y);
    ASSERT_GT(point.x, exact.right);
    tracks.ClientToScreen(&point);
    s.studio.host.click(point);
    EXPECT_EQ(tracks.selectedTrack, track);
    EXPECT_EQ(tracks.selectedSegment, 0);
    EXPECT_EQ(s.studio.session().tracks.getTrack(track).segments.getCount(), 1);
    EXPECT_TRUE(s.panel<CDlgSegmentMusicExt>().IsWindowVisible());
}

// A click on a row gives a panel's list the focus. The list keeps its own keys, and the main
// window's shortcuts still work: Ctrl+S saves.
TEST(ViewFilePanelsTest, AClickInAPanelsListLeavesTheProgramsKeysWorking) {
    struct Case {
        const char* name;
        int kind;
        std::function<CUiControlList&(FilePanelsStudio&)> list;
    };
    const Case cases[] = {
        {"voice files", TypeTrack::Voice,
         [](FilePanelsStudio& s) -> CUiControlList& {
             return s.panel<CDlgSegmentSuggestions>().fileList();
         }},
        {"nature files", TypeTrack::Nature,
         [](FilePanelsStudio& s) -> CUiControlList& {
             return s.panel<CDlgSegmentNatureBG>().fileList();
         }},
        {"all instruments", TypeTrack::Music,
         [](FilePanelsStudio& s) -> CUiControlList& {
             return s.panel<CDlgSegmentMusic>().orchestra().allList();
         }},
        {"chosen instruments", TypeTrack::Music,
         [](FilePanelsStudio& s) -> CUiControlList& {
             return s.panel<CDlgSegmentMusic>().orchestra().selectedList();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePanelsStudio s;
        CSegment& segment = s.add(c.kind, 60, 200);
        const std::vector<CFileListEntry> twoFiles = {{silentWav("keys-a.wav", 1), false},
                                                      {silentWav("keys-b.wav", 1), false}};
        if (auto* voice = dynamic_cast<CSegmentSuggestions*>(&segment))
            voice->files = twoFiles;
        if (auto* nature = dynamic_cast<CSegmentNatureBG*>(&segment))
            nature->files = twoFiles;
        s.select(c.kind);
        CUiControlList& list = c.list(s);
        ASSERT_TRUE(list.IsWindowVisible());
        ASSERT_GE(list.getCount(), 2);
        CRect rect;
        list.GetWindowRect(&rect);
        s.studio.host.click({rect.left + 20, rect.top + list.getRowHeight() / 2});
        ASSERT_EQ(CWnd::GetFocus(), &list);
        EXPECT_EQ(list.getSelection(), 0);

        s.studio.host.key(VK_DOWN);
        EXPECT_EQ(list.getSelection(), 1) << "the list's own key";

        EXPECT_TRUE(s.studio.savesWithCtrlS(testsupport::freshFolder("sessions/list-keys")));
    }
}

} // namespace
