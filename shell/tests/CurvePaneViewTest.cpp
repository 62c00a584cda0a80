/*
 * Drives the curve pane through the whole view: tests change the selection or the session, send
 * the view its messages or press keys, and read back the pane's lanes. A lane refers to a curve
 * that belongs to a segment or to the session, so much of the checking is about lanes and the
 * reference being dropped once their curve is gone or no longer in use. CurveStudio supplies the
 * common start, a shown window and one tone whose volume is a curve.
 */
#include "Studio.h"

#include "core/model/SmartProperty.h"
#include "dialogs/DlgGraphEdit.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

namespace {

// The studio shown as the program shows it, with a tone whose volume is a curve.
struct CurveStudio {
    Studio studio;
    // Points to a segment owned by the session; it dangles once a test deletes the segment or its
    // track.
    CSegmentTone* tone = nullptr;
    int toneTrack = -1;

    CurveStudio() {
        studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
        studio.host.pump();
        tone = &studio.addTone(100, 300);
        tone->volume.setMode(TypePropertyMode::Graph);
        toneTrack = studio.trackOfKind(TypeTrack::Tone);
    }
    COrvenView& view() { return *studio.view; }
    CPaneGraph& graph() { return studio.view->graphPane(); }
    // Writing the two fields tells nobody, so the message follows to make the view rebuild the
    // lanes. The pair -1, -1 clears the selection.
    void select(int track, int segment) {
        view().tracksPane().selectedTrack = track;
        view().tracksPane().selectedSegment = segment;
        studio.send(UWM_SESSION_CHANGED);
    }
    void selectTone() { select(toneTrack, 0); }
    // Sets the reference on the current lane with the tone selected.
    void referenceTheToneVolume() {
        selectTone();
        graph().SendMessage(WM_COMMAND, kGraphSetId, 0);
    }
};

// With the tone selected there are four lanes and its volume is current; without a selection three
// remain and the master curve takes over.
TEST(CurvePaneViewTest, TheSelectionListsTheSegmentsLanes) {
    CurveStudio s;
    s.selectTone();
    ASSERT_EQ(s.graph().lanes().size(), 4u);
    EXPECT_EQ(s.graph().currentLane().graph, &s.tone->volume.graph());
    EXPECT_EQ(s.graph().currentLane().kind, 0);
    s.select(-1, -1);
    EXPECT_EQ(s.graph().lanes().size(), 3u);
    EXPECT_EQ(s.graph().currentLane().graph, &s.studio.session().masterCurve);
}

TEST(CurvePaneViewTest, APropertyRowShowsItsLane) {
    CurveStudio s;
    // The carrier must be in curve mode before the selection is made, or it would have no lane to
    // show.
    s.tone->carrier.setMode(TypePropertyMode::Graph);
    s.selectTone();
    // Hides the pane first, so that the next message has to bring it back as well as choose the
    // lane.
    s.studio.send(UWM_TOGGLE_GRAPH_PANE);
    ASSERT_FALSE(s.view().paneLayout().graphPaneShown);
    s.studio.send(UWM_SHOW_PROPERTY_GRAPH, reinterpret_cast<WPARAM>(&s.tone->carrier));
    EXPECT_EQ(s.graph().currentLane().graph, &s.tone->carrier.graph());
    EXPECT_TRUE(s.view().paneLayout().graphPaneShown);

    // The carrier leaves curve mode while it is the reference: the list refresh drops it.
    s.graph().SendMessage(WM_COMMAND, kGraphSetId, 0);
    ASSERT_EQ(s.graph().referenceLane().graph, &s.tone->carrier.graph());
    // Taking the volume out of curve mode must not touch a reference to the carrier. Zero in place
    // of a property refreshes the list without asking for a lane.
    s.tone->volume.setMode(TypePropertyMode::Value);
    s.studio.send(UWM_SHOW_PROPERTY_GRAPH, 0);
    EXPECT_EQ(s.graph().referenceLane().graph, &s.tone->carrier.graph()) << "still listed";
    s.tone->carrier.setMode(TypePropertyMode::Value);
    s.studio.send(UWM_SHOW_PROPERTY_GRAPH, 0);
    EXPECT_EQ(s.graph().referenceLane().graph, nullptr);
    EXPECT_EQ(s.graph().getReferenceSegment(), nullptr);

    s.select(-1, -1);
    // The property is a real one, but with no segment selected the request must leave the three
    // lanes as they are.
    s.studio.send(UWM_SHOW_PROPERTY_GRAPH, reinterpret_cast<WPARAM>(&s.tone->volume));
    EXPECT_EQ(s.graph().lanes().size(), 3u) << "nothing without a selection";
}

// The tone is both selected and the reference, so either message takes away the curve that the
// pane refers to in two places. After the message s.tone is not read again.
TEST(CurvePaneViewTest, RemovingTheReferenceSegmentReleasesTheReference) {
    struct Case {
        const char* name;
        UINT message;
    };
    const Case cases[] = {{"segment deleted", UWM_DELETE_SEGMENT},
                          {"track removed", UWM_REMOVE_TRACK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveStudio s;
        s.referenceTheToneVolume();
        ASSERT_EQ(s.graph().getReferenceSegment(), s.tone);
        // The answer has to be queued before the message is sent, because the question is asked
        // while the message is being handled.
        s.studio.answer(0); // the track removal asks first
        s.studio.send(c.message);
        EXPECT_EQ(s.graph().referenceLane().graph, nullptr);
        EXPECT_EQ(s.graph().getReferenceSegment(), nullptr);
        EXPECT_EQ(s.graph().currentLane().graph, &s.studio.session().masterCurve)
            << "no lane of the gone segment stays";
        // Forces a paint now, so a lane that still pointed to the deleted curve would be used
        // here.
        s.view().graphPane().UpdateWindow();
    }
}

TEST(CurvePaneViewTest, ANewSessionAndTimeChangesReachThePane) {
    CurveStudio s;
    s.referenceTheToneVolume();
    const double length = s.studio.session().length;
    // Times are fractions of the session length. Both sides use the same quotient, so the exact
    // comparison of doubles holds.
    s.tone->start = 150 / length;
    s.studio.send(UWM_SEGMENT_TIMES_CHANGED);
    EXPECT_EQ(s.graph().currentLane().start, 150 / length);
    s.studio.document->OnNewDocument();
    EXPECT_EQ(s.graph().referenceLane().graph, nullptr);
    EXPECT_EQ(s.graph().lanes().size(), 3u);
}

// E opens the point dialog even while a curve drag runs, when every other key waits.
TEST(CurvePaneViewTest, KeysDuringACurveDragAndThePointKey) {
    CurveStudio s;
    COrvenDoc& doc = s.studio.session();
    // Zoomed to 2, the session gives F something to undo: its effect is the return to 1.0.
    s.studio.send(UWM_ZOOM_IN);
    ASSERT_EQ(doc.zoom, 2.0);
    const CRect plot = s.graph().curveRect();
    CPoint press(plot.left + 40, plot.top + plot.Height() / 3);
    // The host takes screen coordinates, while the plot rectangle is in those of the pane.
    s.graph().ClientToScreen(&press);
    s.studio.host.moveTo(press);
    s.studio.host.press();
    ASSERT_TRUE(s.graph().isDragging());
    s.studio.host.key('F');
    EXPECT_EQ(doc.zoom, 2.0) << "refused while the curve is dragged";
    bool dialogShown = false;
    // Must be set up before E is pressed: the dialog runs its own loop inside that key, so nothing
    // after the key would run until the dialog closes. Ending it with IDCANCEL lets the key
    // return.
    s.studio.host.whenIdle([&] {
        auto* dialog = dynamic_cast<CDlgGraphEdit*>(CWnd::FromHandle(s.studio.host.activeWindow()));
        dialogShown = dialog != nullptr;
        if (dialog)
            dialog->EndDialog(IDCANCEL);
    });
    s.studio.host.key('E');
    EXPECT_TRUE(dialogShown);
    s.studio.host.release();
    // The same key that was refused during the drag works after the release.
    s.studio.host.key('F');
    EXPECT_EQ(doc.zoom, 1.0);
}

} // namespace

namespace {

// The drop list and the buttons pass the program's keys on to the main window's table.
TEST(CurvePaneViewTest, ShortcutKeysWorkWithTheFocusInTheCurvePane) {
    CurveStudio s;
    // The focus sits on a child of the pane, so G can only hide the pane if the key travels on to
    // the main window.
    CWnd* list = s.graph().GetDlgItem(kGraphDroplistId);
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    s.studio.host.key('G');
    EXPECT_FALSE(s.view().paneLayout().graphPaneShown);
}

} // namespace
