/*
 * Pins what a pane gets from CAppPane: the split into left, content and right strips, the
 * conversions between mouse columns, window fractions and session fractions, the track header
 * actions, and the drawing of playhead and bar area. The tests write values into the document that
 * session() returns, then drive the pane by a direct call, the test host's mouse or a paint. They
 * read back rectangles, document fields, the notes the view collected, or pixels. Fields written
 * straight into the document need a following updateLayout or Invalidate before the pane reflects
 * them.
 */
#include "shell/panes/AppPane.h"

#include "shell/panes/tests/PaneStage.h"
#include "ui/PaintBuffer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using panetest::PaneStage;

// Black, with the playhead or the bar area on top, as the panes draw them.
class PlayheadPane : public CAppPane {
public:
    // Mapped in the constructor, before any window exists, so that the first WM_PAINT already
    // lands in OnPaint.
    PlayheadPane() { mapHandler<WM_PAINT>(&PlayheadPane::OnPaint); }

    // Read at paint time only: a test that sets it must invalidate the pane before it looks at
    // pixels.
    bool barArea = false;

protected:
    // The black fill comes first, so red above 100 in the playhead tests can come only from the
    // line drawn over it.
    void OnPaint() {
        CPaintBuffer buffer(this);
        buffer.dc().FillSolidRect(&buffer.client(), RGB(0, 0, 0));
        if (barArea)
            drawBarArea(&buffer.dc());
        else
            drawPlayhead(&buffer.dc());
    }
};

using Stage = PaneStage<PlayheadPane>;

TEST(AppPane, StripsFollowTheDocumentsMargins) {
    Stage stage(1000, 100, 200, 16);
    EXPECT_EQ(stage.pane.leftRect, CRect(0, 0, 200, 100));
    EXPECT_EQ(stage.pane.contentRect, CRect(200, 0, 984, 100));
    EXPECT_EQ(stage.pane.rightRect, CRect(984, 0, 1000, 100));

    // A right margin of 0 leaves an empty right strip that still stands at the pane's edge, x
    // 1000, and is not reset to zeros.
    stage.session().headerWidth = 150;
    stage.session().rightMargin = 0;
    stage.pane.updateLayout();
    EXPECT_EQ(stage.pane.contentRect, CRect(150, 0, 1000, 100));
    EXPECT_EQ(stage.pane.rightRect, CRect(1000, 0, 1000, 100));
}

TEST(AppPane, LayoutWaitsForTheDocument) {
    // Built by hand under a bare view, without the stage and without giving the pane a document.
    // The layout must then leave contentRect as it was constructed, all zeros, although the client
    // area already has a size.
    platform::testhost::TestHost host;
    panetest::ViewStandIn view;
    view.Create(nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 50), nullptr, 0);
    PlayheadPane pane;
    pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 50), &view, 20000);
    pane.updateLayout();
    EXPECT_EQ(pane.contentRect, CRect());
    // Takes the child pane's window down with it while both C++ objects are still alive.
    view.DestroyWindow();
}

TEST(AppPane, HoverFromTheMouse) {
    struct Case {
        int contentLeft, contentRight, x;
        // (x - left) / (right - left - 1), or -1 for no hover. Column 591 gives 391 / 783. Column
        // 984, one past the last pixel, is still accepted and gives slightly more than 1; 985 is
        // not.
        double hover;
    };
    // Content strip [200, 984]: 783 columns between its first and its last pixel.
    const Case cases[] = {
        {200, 984, 200, 0.0},           {200, 984, 199, -1.0},
        {200, 984, 984, 784.0 / 783.0}, {200, 984, 985, -1.0},
        {200, 984, 591, 391.0 / 783.0}, {200, 201, 200, -1.0}, // one column: nothing to divide by
        {200, 200, 200, -1.0},
    };
    for (const Case& c : cases) {
        // The stage takes a right margin, not a right edge: a content end of 201 becomes a margin
        // of 799.
        Stage stage(1000, 100, c.contentLeft, 1000 - c.contentRight);
        stage.host.moveTo(Stage::at(c.x, 50));
        // The mouse move may have left notes of its own; cleared here, the count below belongs to
        // updateHover alone.
        stage.view.notes.clear();
        stage.pane.updateHover();
        EXPECT_DOUBLE_EQ(stage.session().hoverPosition, c.hover) << c.x;
        // One note per call, also where the result is -1, so the view learns that the hover has
        // ended.
        EXPECT_EQ(stage.view.count(UWM_HOVER_CHANGED), 1);
    }
}

TEST(AppPane, WindowFractions) {
    Stage stage;
    COrvenDoc& doc = stage.session();
    doc.viewStart = 0.25;
    doc.viewEnd = 0.75;
    // Has to agree with the window set above: 1 / (0.75 - 0.25) = 2.
    doc.zoom = 2.0;
    struct Case {
        // hover is a fraction of the visible window, session one of the whole session: 0.25 + 0.5
        // / 2 = 0.5, and back (0.5 - 0.25) * 2 = 0.5. The marker -1 passes through both ways
        // unchanged.
        double hover, session, visible;
    };
    const Case cases[] = {
        {0.0, 0.25, 0.0},
        {0.5, 0.5, 0.5},
        {1.0, 0.75, 1.0},
        {-1.0, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        doc.hoverPosition = c.hover;
        EXPECT_DOUBLE_EQ(stage.pane.getHoverPosition(), c.session);
        EXPECT_DOUBLE_EQ(stage.pane.sessionToVisible(c.session), c.visible);
    }
    // Outside the window: unclamped.
    EXPECT_DOUBLE_EQ(stage.pane.sessionToVisible(0.0), -0.5);
    // (1.0 - 0.25) * 2 = 1.5. A caller that draws at the result has to check the range itself.
    EXPECT_DOUBLE_EQ(stage.pane.sessionToVisible(1.0), 1.5);
}

// Both ends belong to the range, and 7.5 in 5..10 gives 2.5 / 5 = 0.5. An empty or reversed range
// gives -1, and so does the value -1 itself, even in -5..5 where it would lie inside: it means no
// position.
TEST(AppPane, FractionInRange) {
    struct Case {
        double value, low, high, fraction;
    };
    const Case cases[] = {
        {5, 5, 10, 0.0},    {10, 5, 10, 1.0},  {7.5, 5, 10, 0.5}, {-1, -5, 5, -1.0},
        {4.9, 5, 10, -1.0}, {11, 5, 10, -1.0}, {5, 5, 5, -1.0},   {7, 10, 5, -1.0},
    };
    for (const Case& c : cases) {
        const double got = CAppPane::fractionInRange(c.value, c.low, c.high);
        // The range 5..5 would otherwise divide 0 by 0.
        EXPECT_TRUE(std::isfinite(got));
        EXPECT_DOUBLE_EQ(got, c.fraction) << c.value << " in " << c.low << ".." << c.high;
    }
}

TEST(AppPane, TrackHeaderActions) {
    struct Case {
        int action;
        bool mute, solo;
        // 0 marks an action that must change nothing and send nothing, as the unknown action 7.
        // The colour action leaves the flags alone and passes the track's index, 3, in wParam.
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {0, true, false, UWM_TRACK_FLAGS_CHANGED, 0},
        {1, false, true, UWM_TRACK_FLAGS_CHANGED, 0},
        {2, false, false, UWM_TRACK_COLOR, 3},
        {7, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        Stage stage;
        stage.session().tracks.createDefaultTracks();
        stage.pane.onTrackHeaderAction(c.action, 3);
        const CTrack& track = stage.session().tracks.getTrack(3);
        EXPECT_EQ(track.mute, c.mute) << c.action;
        EXPECT_EQ(track.solo, c.solo) << c.action;
        if (c.message == 0) {
            EXPECT_TRUE(stage.view.notes.empty()) << c.action;
            continue;
        }
        // Fatal on failure, since notes[0] is read next.
        ASSERT_EQ(stage.view.notes.size(), 1u) << c.action;
        EXPECT_EQ(stage.view.notes[0].message, c.message);
        EXPECT_EQ(stage.view.notes[0].wParam, c.wParam);
    }
    // A second press undoes the first.
    Stage stage;
    stage.session().tracks.createDefaultTracks();
    stage.pane.onTrackHeaderAction(0, 1);
    stage.pane.onTrackHeaderAction(0, 1);
    EXPECT_FALSE(stage.session().tracks.getTrack(1).mute);
}

// The columns of one row that the playhead line lit.
std::vector<int> litColumns(Stage& stage, int y) {
    std::vector<int> lit;
    for (int x = 0; x < 1000; ++x) {
        if (stage.pixel(x, y).red > 100)
            lit.push_back(x);
    }
    return lit;
}

TEST(AppPane, PlayheadFollowsTheHoverOrThePlayingPosition) {
    struct Case {
        const char* name;
        bool showPlayhead, playing;
        double hover, viewStart, viewEnd;
        // Exact columns, so a line two pixels wide fails too. A hover of 0.5 gives 200 + 784 * 0.5
        // = 592; a playing position of 0 s in the window 0.25 to 0.75 maps to -0.5 and lights
        // nothing.
        std::vector<int> lit;
    };
    // Content strip [200, 984], 784 wide; the mixer stands at 0 s.
    const Case cases[] = {
        {"hover in the middle", true, false, 0.5, 0.0, 1.0, {592}},
        {"hover on the left edge", true, false, 0.0, 0.0, 1.0, {200}},
        {"no hover", true, false, -1.0, 0.0, 1.0, {}},
        {"during start-up", false, false, 0.5, 0.0, 1.0, {}},
        {"playing, the hover ignored", true, true, 0.5, 0.0, 1.0, {200}},
        {"playing before the window", true, true, 0.5, 0.25, 0.75, {}},
    };
    for (const Case& c : cases) {
        Stage stage;
        COrvenDoc& doc = stage.session();
        doc.showPlayhead = c.showPlayhead;
        doc.isPlaying = c.playing;
        doc.hoverPosition = c.hover;
        doc.viewStart = c.viewStart;
        doc.viewEnd = c.viewEnd;
        doc.zoom = 1.0 / (c.viewEnd - c.viewStart);
        stage.pane.Invalidate(FALSE);
        EXPECT_EQ(litColumns(stage, 50), c.lit) << c.name;
        if (!c.lit.empty()) {
            // Row 99 is the pane's last, so the line must reach the bottom edge.
            EXPECT_NEAR(stage.pixel(c.lit[0], 99).green, 180, 2) << c.name;
        }
    }
}

TEST(AppPane, BarAreaIsTheCentredTwoThirds) {
    struct Case {
        int height;
        // Two thirds of the height, rounded down, with half of the rest above: 100 gives 66 rows
        // from (100 - 66) / 2 = 17 to 83, and 31 gives 20 rows from 5 to 25.
        CRect band;
    };
    const Case cases[] = {
        {30, CRect(0, 5, 400, 25)}, {31, CRect(0, 5, 400, 25)}, {100, CRect(0, 17, 400, 83)}};
    for (const Case& c : cases) {
        Stage stage(400, c.height);
        stage.pane.barArea = true;
        stage.pane.Invalidate(FALSE);
        const CColor top = stage.pixel(10, 0);
        const CColor bottom = stage.pixel(10, c.height - 1);
        EXPECT_EQ(stage.pane.barRect, c.band) << c.height;
        // Both rows lie outside the band, so drawBarArea has to cover the black there as well,
        // lighter at the top than at the bottom.
        EXPECT_NEAR(top.red, 70, 3);
        EXPECT_NEAR(bottom.red, 40, 3);
    }
}

} // namespace
