#include "shell/panes/PaneProperties.h"

#include "dialogs/properties/DlgSegmentMusic.h"

#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/model/Segments.h"
#include "platform/settings/SettingsStore.h"
#include "platform/window/MessagePayload.h"
#include "shell/panes/tests/PaneStage.h"
#include "shell/panes/tests/TestPanels.h"
#include "testsupport/ScratchFolder.h"
#include "ui/Theme.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <gtest/gtest.h>

namespace {

using panetest::TestPanel;
using panetest::TestPanelSet;

// Records the help topics the pane sends with their only-when-open flag.
class HelpView : public panetest::ViewStandIn {
public:
    // One help message as it arrived: the text is copied out of the payload, so it can be compared
    // after the sender has returned.
    struct Topic {
        std::string text;
        LPARAM onlyWhenOpen;
    };
    std::vector<Topic> topics;

    // Takes the topic first and then passes the message on, so the base class still treats it like
    // every other message.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == UWM_SHOW_HELP)
            topics.push_back(
                {*platform::window::borrowedPayload<const std::string>(wParam), lParam});
        return ViewStandIn::WindowProc(message, wParam, lParam);
    }
};

// The pane with test panels on a stand-in view, and one segment of every kind.
struct PropertiesStage {
    // Members are built in this order and destroyed in reverse, so the host exists before the
    // first window and outlives the last one.
    platform::testhost::TestHost host;
    CSessionDocument document;
    HelpView view;
    TestPanelSet made;
    // The initializer takes `made`, which therefore has to be declared above the pane.
    CPaneProperties pane{panetest::testPanels(made)};
    // Indexed by kind. The stage owns the segments, and the pane is handed plain pointers to them.
    std::unique_ptr<CSegment> segments[kTrackTypeCount];

    // The pane starts without a segment, so a test sees the empty state until it calls show().
    explicit PropertiesStage(int width = 360, int height = 900) {
        document.session.length = 1200;
        view.Create(nullptr, "view", WS_POPUP | WS_VISIBLE,
                    CRect(100, 100, 100 + width, 100 + height), nullptr, 0);
        pane.setDocument(&document);
        pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &view, 20005);
        pane.setDocument(&document);
        for (int kind = 0; kind < kTrackTypeCount; ++kind)
            segments[kind] = CSegments::createSegment(kind);
    }
    // Destroys the view, and with it the child pane's window, while all members of the stage still
    // exist.
    ~PropertiesStage() { view.DestroyWindow(); }

    void show(int kind) { pane.showSegment(segments[kind].get(), kind); }
    // Sends the tab index in wParam straight to the pane, so no tab strip has to be clicked.
    void selectTab(int tab) { pane.SendMessage(UWM_TAB_SELECTED, static_cast<WPARAM>(tab), 0); }
};

// The tab is chosen before the segment, which proves that the pane remembers it. On tab 0 the
// visible panel and the topic depend on the kind: Tone gives "Tone", ExternalAudio gives
// "ExternalAudio". Tabs 1 to 3 show their own panel instead of the kind's, and tab 4 leaves the
// header alone and sends no topic.
TEST(PaneProperties, PanelAndHelpTopicFollowTheKindAndTheTab) {
    struct Case {
        int tab, kind;
        std::vector<std::string> visible;
        std::string topic;
    };
    const Case cases[] = {
        {0, TypeTrack::Tone, {"Tone", "header"}, "Tone"},
        {0, TypeTrack::ExternalAudio, {"External Audio", "header"}, "ExternalAudio"},
        {1, TypeTrack::Voice, {"effects", "header"}, "Effects"},
        {2, TypeTrack::Nature, {"brainwaves", "header"}, "BrainwaveEntrainment"},
        {3, TypeTrack::Tone, {"bilateral", "header"}, "BilateralSound"},
        {4, TypeTrack::Tone, {"header"}, ""},
    };
    for (const Case& c : cases) {
        // A fresh stage for each case, so the topic list starts empty and a size of 1 means
        // exactly one message from show().
        PropertiesStage stage;
        // Without a segment the tab is only remembered.
        stage.selectTab(c.tab);
        EXPECT_TRUE(stage.made.visible().empty()) << c.tab;
        EXPECT_TRUE(stage.view.topics.empty()) << c.tab;

        stage.show(c.kind);
        EXPECT_EQ(stage.made.visible(), c.visible) << c.tab << " " << c.kind;
        if (c.topic.empty()) {
            EXPECT_TRUE(stage.view.topics.empty());
        } else {
            // Stops the test here on a wrong count, since the next lines read element 0.
            ASSERT_EQ(stage.view.topics.size(), 1u) << c.topic;
            EXPECT_EQ(stage.view.topics[0].text, c.topic);
            EXPECT_EQ(stage.view.topics[0].onlyWhenOpen, 1);
        }
        // The segment goes to the header, its kind's panel and the three tab panels only.
        for (TestPanel* panel : stage.made.all()) {
            // Receiving the segment does not depend on being visible: with tab 0 the effects,
            // brainwaves and bilateral panels are hidden and still have to hold it.
            const bool follows = panel == stage.made.header || panel == stage.made.kinds[c.kind] ||
                                 panel == stage.made.effects || panel == stage.made.brainwaves ||
                                 panel == stage.made.bilateral;
            EXPECT_EQ(panel->segment(), follows ? stage.segments[c.kind].get() : nullptr)
                << panel->name;
        }
        // Of the kinds in the table only Voice yields a selected file; the others must answer with
        // an empty string.
        EXPECT_EQ(stage.pane.getSelectedFile(),
                  c.kind == TypeTrack::Voice ? "/voice/take.wav" : "");
    }
}

// A segment is shown first so that there is something to take away: panels to hide, a header to
// empty and a selected file to forget.
TEST(PaneProperties, WithoutASegmentEveryPanelHidesAndOnlyTheHeaderHearsOfPlayback) {
    PropertiesStage stage;
    stage.show(TypeTrack::Voice);
    stage.pane.showSegment(nullptr);
    EXPECT_TRUE(stage.made.visible().empty());
    EXPECT_EQ(stage.made.header->segment(), nullptr);
    // The single topic dates from showing the Voice segment; clearing the pane must not send
    // another.
    EXPECT_EQ(stage.view.topics.size(), 1u);
    EXPECT_EQ(stage.pane.getSelectedFile(), "");

    // The flag is set before the call, because changePlayState() takes no argument that would tell
    // the new state.
    stage.document.session.isPlaying = true;
    stage.pane.changePlayState();
    for (TestPanel* panel : stage.made.all())
        EXPECT_EQ(panel->playStateCalls, panel == stage.made.header ? 1 : 0) << panel->name;
    // The header has no segment, so its buttons stay as they were.
    EXPECT_TRUE(stage.made.header->buttonsEnabled());
}

// Playback has to disable the buttons of the panels that hold the segment and leave those of the
// other kinds alone; stopping has to enable them again.
TEST(PaneProperties, PlayStateReachesTheShownKindAndTheTabPanels) {
    PropertiesStage stage;
    stage.show(TypeTrack::Tone);
    COrvenDoc& doc = stage.document.session;
    doc.isPlaying = true;
    stage.pane.changePlayState();
    TestPanelSet& made = stage.made;
    // These are the same five panels that hold the segment. The last three are hidden on tab 0,
    // yet must be up to date when their tab is chosen.
    const std::vector<TestPanel*> reached = {made.header, made.kinds[TypeTrack::Tone], made.effects,
                                             made.brainwaves, made.bilateral};
    for (TestPanel* panel : made.all()) {
        const bool inReach = std::find(reached.begin(), reached.end(), panel) != reached.end();
        // The count is compared exactly, so a panel that is told twice about one change fails as
        // well.
        EXPECT_EQ(panel->playStateCalls, inReach ? 1 : 0) << panel->name;
        EXPECT_EQ(panel->buttonsEnabled(), !inReach) << panel->name;
    }
    // The second call runs with the flag cleared, which shows that the buttons follow the flag and
    // are not merely switched off.
    doc.isPlaying = false;
    stage.pane.changePlayState();
    for (TestPanel* panel : reached)
        EXPECT_TRUE(panel->buttonsEnabled()) << panel->name;
}

// A panel that fills gets the height below the header, limited to 400 times the scale. At scale 1
// a pane of 900 leaves 900 - 65 = 835, so the limit gives 400; a pane of 300 leaves only 235. At
// scale 1.5 the limit is 600.
TEST(PaneProperties, FillingPanelsTakeTheFreeHeightUpToFourHundredTimesTheScale) {
    struct Case {
        double scale;
        int paneHeight;
        int fillHeight;
    };
    // The header's own height at scale 1 is 40 dialog units: 65 pixels.
    const Case cases[] = {{1.0, 900, 400}, {1.0, 300, 300 - 65}, {1.5, 1400, 600}};
    for (const Case& c : cases) {
        // Declared before the stage, so the scale is in force while the windows are created and
        // until they are destroyed.
        uitest::ScopedDisplayScale displayScale(c.scale);
        PropertiesStage stage(360, c.paneHeight);
        CRect header;
        stage.made.header->GetWindowRect(&header);
        // GetWindowRect gives screen coordinates and the view stands at (100, 100), so the
        // rectangle is converted before it is compared with the pane's origin.
        stage.pane.ScreenToClient(&header);
        EXPECT_EQ(header.left, 0);
        EXPECT_EQ(header.top, 0);
        EXPECT_EQ(header.Width(), 360);
        const int headerHeight = header.Height();
        // The height in pixels is fixed only for scale 1. At the other scale the measured height
        // is used for the sums below.
        if (c.scale == 1.0) {
            EXPECT_EQ(headerHeight, 65);
        }
        // For the pane of 300 both terms are 235; in the other two cases the limit is the smaller
        // one.
        const int expectFill = std::min(c.paneHeight - headerHeight, c.fillHeight);
        for (TestPanel* panel : stage.made.all()) {
            if (panel == stage.made.header)
                continue;
            // No segment was shown on this stage, so the check also covers panels that are placed
            // while hidden.
            CRect place;
            panel->GetWindowRect(&place);
            stage.pane.ScreenToClient(&place);
            EXPECT_EQ(place.TopLeft(), CPoint(0, headerHeight)) << panel->name;
            EXPECT_EQ(place.Width(), 360) << panel->name;
            if (panel->fills) {
                EXPECT_EQ(place.Height(), expectFill) << panel->name << " at " << c.scale;
            } else {
                // A panel that does not fill keeps a height of its own, which must stay below even
                // the 235 pixels of the smallest case.
                EXPECT_LT(place.Height(), expectFill) << panel->name;
            }
        }
    }
}

TEST(PaneProperties, LibraryFolderResetWritesOnlyForVoiceAndNature) {
    // Has to come before the first write, so that the folder values go to the scratch file and not
    // to the user's settings.
    platform::settings::useSettingsFile(testsupport::scratchFolder("panes") / "settings.conf");
    for (int kind = 0; kind < kTrackTypeCount; ++kind) {
        // Both values are put back in each round; otherwise a folder written for an earlier kind
        // could pass for a result of this one.
        regWriteString(RegHive::CurrentUser, "FolderVoice", "before");
        regWriteString(RegHive::CurrentUser, "FolderNature", "before");
        PropertiesStage stage;
        stage.show(kind);
        // The message carries no kind, so the pane has to go by the segment it is showing.
        stage.pane.SendMessage(UWM_RESET_LIBRARY_FOLDER, 0, 0);
        std::string voice, nature;
        regReadString(RegHive::CurrentUser, "FolderVoice", voice);
        regReadString(RegHive::CurrentUser, "FolderNature", nature);
        // The expected paths are appended without a separator, so the library folder has to end
        // with one.
        const std::string library = getSoundLibraryFolder();
        EXPECT_EQ(voice, kind == TypeTrack::Voice ? library + "Suggestions/ORVEN Voice" : "before")
            << kind;
        EXPECT_EQ(nature, kind == TypeTrack::Nature ? library + "Nature" : "before") << kind;
    }
}

TEST(PaneProperties, PaintsItsGreyFaceWhereNoPanelShows) {
    platform::testhost::TestHost host;
    CSessionDocument document;
    document.session.length = 1200;
    panetest::ViewStandIn view;
    view.Create(nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 360, 600), nullptr, 0);
    // The program's table: the header and, below it, the tone panel.
    CPaneProperties pane;
    pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 360, 600), &view, 20005);
    pane.setDocument(&document);
    // The pane fills the view from (0, 0), so a point in the pane can be read from the view's
    // window unchanged.
    const auto face = [&](CPoint at) {
        return CColor::fromColorRef(host.pixel(view.m_hWnd, at.x, at.y));
    };
    // Two opposite corners and the middle: with no panel showing, the pane's own face has to cover
    // the whole area.
    for (const CPoint at : {CPoint(0, 0), CPoint(180, 300), CPoint(359, 599)})
        EXPECT_EQ(face(at), CColor(90)) << at.x;
    // The test owns the segment and the pane only borrows it, which is why the pane is told to let
    // go before the test ends.
    std::unique_ptr<CSegment> tone = CSegments::createSegment(TypeTrack::Tone);
    pane.showSegment(tone.get(), TypeTrack::Tone);
    // Stops here on a null header, because the following lines dereference it.
    ASSERT_NE(pane.header(), nullptr);
    EXPECT_EQ(pane.header()->header().getText(), " Tone ");
    EXPECT_NE(face(CPoint(2, 2)), CColor(90)) << "the header's gradient";
    // These points lie below both panels: at scale 1 the header takes 65 pixels and the panel
    // under it at most 400, so nothing reaches past 465.
    for (const CPoint at : {CPoint(0, 500), CPoint(180, 590), CPoint(359, 599)})
        EXPECT_EQ(face(at), CColor(90)) << at.y;
    // No panel keeps the segment once none is shown.
    pane.showSegment(nullptr);
    EXPECT_EQ(pane.header()->volumeRow().property(), nullptr);
    view.DestroyWindow();
}

// A panel that kept its pointer after a change of kind could later use a segment that has been
// deleted, so the old panel must be emptied as soon as the new one is filled.
TEST(PaneProperties, NullReachesEveryPanelAndAnotherKindLetsTheOldPanelGo) {
    PropertiesStage stage;
    stage.show(TypeTrack::Tone);
    stage.show(TypeTrack::Noise);
    EXPECT_EQ(stage.made.kinds[TypeTrack::Tone]->segment(), nullptr);
    EXPECT_EQ(stage.made.kinds[TypeTrack::Noise]->segment(),
              stage.segments[TypeTrack::Noise].get());
    stage.pane.showSegment(nullptr);
    for (TestPanel* panel : stage.made.all()) {
        EXPECT_EQ(panel->segment(), nullptr) << panel->name;
    }
    // Three calls stand for Tone, Noise and null. The count shows that the tab panels were really
    // told about null.
    for (TestPanel* panel : {stage.made.effects, stage.made.brainwaves, stage.made.bilateral})
        EXPECT_EQ(panel->segmentCalls, 3) << panel->name;
}

} // namespace

namespace {

// A new or opened session: the music panel lets its segment and its waiting recomposition
// go and starts again on the Orchestra page.
TEST(PaneProperties, ANewSessionResetsTheMusicPanel) {
    platform::testhost::TestHost host;
    CSessionDocument document;
    panetest::ViewStandIn view;
    CPropertyPanels panels;
    // Only the music entry gets a factory here; the test needs no other panel of a kind.
    panels.kinds[TypeTrack::Music] = [] {
        return std::unique_ptr<CDlgPropertiesBase>(std::make_unique<CDlgSegmentMusic>());
    };
    CPaneProperties pane{std::move(panels)};
    view.Create(nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(100, 100, 460, 1000), nullptr, 0);
    pane.setDocument(&document);
    pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 360, 900), &view, 20005);
    pane.setDocument(&document);
    COrvenDoc& doc = document.session;
    // Empties the track list first, so the added track holds a single segment and index 0 is
    // certain to be the music segment.
    doc.tracks.removeAll();
    const int track = doc.tracks.addTrack(-1, TypeTrack::Music);
    doc.tracks.getTrack(track).segments.insertSegment(CSegments::createSegment(TypeTrack::Music));
    // The track owns the segment now. This pointer is borrowed and is not used again after
    // OnNewDocument() below.
    CSegment* music = doc.tracks.getTrack(track).segments.getSegment(0);
    // A preview that cannot open says so once; the answer goes to its box.
    host.whenIdle([&host, &view] {
        // Answers only when the active window is something other than the view; with no box open
        // nothing is sent. It is registered before showSegment(), which may bring up the box.
        if (CWnd* box = CWnd::FromHandle(host.activeWindow()); box && box != &view)
            box->SendMessage(WM_COMMAND, 1000, 0);
    });
    pane.showSegment(music, TypeTrack::Music);

    // Walks the pane's child windows and picks the music panel by its type; the loop ends at the
    // first match.
    CDlgSegmentMusic* panel = nullptr;
    for (CWnd* child = pane.GetWindow(GW_CHILD); child && !panel;
         child = child->GetWindow(GW_HWNDNEXT))
        panel = dynamic_cast<CDlgSegmentMusic*>(child);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->segment(), music);
    // Leaves the first page and leaves a recomposition waiting, so the reset has both to undo. The
    // assertion after it makes sure that the later "not pending" is a real change.
    panel->SendMessage(UWM_TAB_SELECTED, 1);
    panel->SendMessage(UWM_MUSIC_PARAMS_CHANGED, 1);
    ASSERT_TRUE(panel->isRecomposePending());

    // The document starts anew before the pane is reset, so the panel has to let go of its old
    // segment without help from the document.
    doc.OnNewDocument();
    pane.resetForSession();
    EXPECT_EQ(panel->segment(), nullptr);
    EXPECT_FALSE(panel->isRecomposePending());
    // GetStyle reads a window's own WS_VISIBLE bit, whereas IsWindowVisible would also ask the
    // parents and answer no for both pages.
    EXPECT_EQ(panel->tabs().getCurrentTab(), 0);
    // The pages' own flags: the hidden panel hides them all from view.
    EXPECT_NE(panel->orchestra().GetStyle() & WS_VISIBLE, 0u);
    EXPECT_EQ(panel->composition().GetStyle() & WS_VISIBLE, 0u);
    // Moves the host's clock on, so a timer that survived the reset would get its chance to fire.
    host.advance(1000);
    EXPECT_FALSE(panel->isRecomposePending());
    view.DestroyWindow();
}

} // namespace
