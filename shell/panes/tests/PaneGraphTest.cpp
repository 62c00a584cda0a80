#include "shell/panes/tests/GraphStage.h"

#include "core/base/Random.h"
#include "core/model/Segment.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "dialogs/DlgGraphEdit.h"
#include "platform/window/MessagePayload.h"
#include "shell/panes/GraphEdits.h"
#include "ui/UiControlEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using panetest::GraphStage;
using Points = std::vector<CDPoint>;

// Control ids inside the point dialog, through which EditScript finds the box to type in and the
// one that flattens the curve.
constexpr int kValueBoxId = 1259;
constexpr int kFlattenBoxId = 1217;

// Spaces the points evenly at one level: five give x 0, 0.25, 0.5, 0.75 and 1. Dividing by count -
// 1.0 keeps the division out of integers and puts the last point on exactly 1. The count must be
// at least 2.
Points spread(int count, double y) {
    Points points;
    for (int i = 0; i < count; ++i)
        points.push_back({i / (count - 1.0), y});
    return points;
}

// Rejects infinities as well as NaN, the two results that dividing by a lane length of zero can
// leave in a point. An empty list passes.
bool allFinite(const Points& points) {
    for (const CDPoint& point : points)
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return false;
    return true;
}

TEST(PaneGraph, PlotAndCurveRectanglesAtBothScales) {
    struct Case {
        double scale;
        int top;
        int bottom;
        int radius;
    };
    // Toolbar int(52 s), margin int(5 s), then half the rest of a tenth off each side.
    const Case cases[] = {{1.0, 61, 291, 10}, {1.5, 89, 289, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Made before the stage, so that the pane's first layout already uses this scale, and
        // destroyed after it, since locals go in reverse order.
        panetest::ScopedDisplayScale scale(c.scale);
        GraphStage stage;
        EXPECT_EQ(stage.pane.plotRect().top, static_cast<int>(52 * c.scale));
        EXPECT_EQ(stage.pane.curveRect(), CRect(200, c.top, 984, c.bottom));
        EXPECT_EQ(stage.pane.legendRect(), CRect(0, c.top, 200, c.bottom));
        // The flat half-level curve's first point, hit from the corner of the radius.
        const int y = c.bottom - (c.bottom - c.top) / 2;
        // The hit area is a square, not a circle. At scale 1 the point sits at (200, 176): (210,
        // 186) hits although it is about 14 pixels away, while (211, 176) misses at 11.
        EXPECT_EQ(stage.pane.hitPoint({200 + c.radius, y + c.radius}), 0);
        EXPECT_EQ(stage.pane.hitPoint({201 + c.radius, y}), -1);
        stage.session().zoom = 4;
        stage.session().viewStart = 0.5;
        stage.session().viewEnd = 0.75;
        // The view fields are written directly, so the layout has to be updated by hand. At zoom 4
        // the whole lane is 3136 pixels wide and starts 1568 left of column 200; the curve
        // rectangle is that span clipped to the plot.
        stage.pane.updateLayout();
        EXPECT_EQ(stage.pane.curveRect().left, 200) << "only the visible part";
        EXPECT_EQ(stage.pane.curveRect().right, 984);
        EXPECT_EQ(stage.pane.hitPoint({200, y}), -1) << "the first point lies far left";
    }
}

TEST(PaneGraph, AClickAddsAPointAndDragsItOffAgain) {
    GraphStage stage;
    stage.press(485, 120);
    ASSERT_EQ(stage.master().getPointCount(), 3);
    EXPECT_TRUE(stage.pane.isDragging());
    EXPECT_EQ(stage.pane.selectedPoint(), 1);
    CDPoint point;
    stage.master().getPoint(1, point);
    // The x fraction runs from the first to the last pixel column, 200 to 983, hence (485 - 200) /
    // 783. Rows grow downwards, so the level is 1 - (120 - 61) / 230.
    EXPECT_NEAR(point.x, 285.0 / 783, 1e-9);
    EXPECT_NEAR(point.y, 1 - 59.0 / 230, 1e-9);
    EXPECT_TRUE(stage.session().isSessionModified());
    stage.moveTo(485, 200);
    stage.master().getPoint(1, point);
    EXPECT_NEAR(point.y, 1 - 139.0 / 230, 1e-9);
    // More than a tenth of the plot above it: the point goes and the drag ends.
    stage.moveTo(485, 61 - 24);
    EXPECT_EQ(stage.master().getPointCount(), 2);
    EXPECT_FALSE(stage.pane.isDragging());
    // The removed point had index 1, which now belongs to the old last point. Selection and hover
    // must both let go of it, or the next edit would hit the wrong point.
    EXPECT_EQ(stage.pane.selectedPoint(), 0);
    EXPECT_EQ(stage.pane.hoverPoint(), -1);
    stage.host.release();
    EXPECT_GT(stage.view.count(UWM_HOVER_CHANGED), 0);
}

// Thirty pixels below the plot is more than a tenth of its height, 23, so the drag ends. Inner
// points are removed and end points stay, but the selection steps back by one in either case, with
// 0 as the floor: the last point is kept, yet index 3 is selected afterwards.
TEST(PaneGraph, DragOffRemovesInnerPointsOnly) {
    struct Case {
        const char* name;
        int point;
        int countAfter;
        int selectedAfter;
    };
    const Case cases[] = {
        {"third point", 2, 4, 1},
        {"second point", 1, 4, 0},
        {"first point", 0, 5, 0},
        {"last point", 4, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphStage stage;
        const Points points = spread(5, 0.5);
        stage.master().setPoints(points);
        stage.press(GraphStage::column(points[c.point].x), GraphStage::row(0.5));
        ASSERT_EQ(stage.pane.selectedPoint(), c.point);
        stage.moveTo(GraphStage::column(points[c.point].x), 291 + 30);
        EXPECT_EQ(stage.master().getPointCount(), c.countAfter);
        EXPECT_EQ(stage.pane.selectedPoint(), c.selectedAfter);
        EXPECT_FALSE(stage.pane.isDragging()) << "the drag ended";
        stage.moveTo(GraphStage::column(points[c.point].x), 150);
        EXPECT_EQ(stage.master().getPointCount(), c.countAfter) << "nothing dragged on";
        stage.host.release();
    }
}

// Presses take their fractions limited as drags do, and a lane of no length none at all.
TEST(PaneGraph, PressesAndDragsStayInsideTheLane) {
    {
        SCOPED_TRACE("first point pressed above the plot");
        GraphStage stage;
        stage.master().setPoints({{0, 1}, {1, 0.5}});
        // Six pixels above the plot's top row, 61, and three right of the point, so still within
        // the hit radius of 10. Without a limit the level would become 1 + 6 / 230.
        stage.press(203, 55);
        stage.host.release();
        CDPoint first;
        stage.master().getPoint(0, first);
        EXPECT_EQ(first.y, 1.0) << "not above 200 %";
        EXPECT_EQ(stage.master().getPointCount(), 2);
    }
    {
        SCOPED_TRACE("inner point dragged past the right end");
        GraphStage stage;
        stage.master().setPoints({{0, 0.5}, {0.4, 0.5}, {0.6, 0.5}, {1, 0.5}});
        stage.press(GraphStage::column(0.4), GraphStage::row(0.5));
        // Column 995 lies past the last one, 983, so the raw fraction would exceed 1. Holding the
        // point between its neighbours, here 0 and 0.6, keeps the points in x order, and the
        // dragged index stays valid.
        stage.moveTo(995, GraphStage::row(0.5));
        CDPoint inner;
        stage.master().getPoint(1, inner);
        EXPECT_EQ(inner.x, 0.6) << "stops at its right neighbour";
        stage.moveTo(150, GraphStage::row(0.5));
        stage.master().getPoint(1, inner);
        EXPECT_EQ(inner.x, 0.0) << "and at its left one past the left end";
        stage.host.release();
    }
    {
        SCOPED_TRACE("segment lane pressed beside its start");
        GraphStage stage;
        CGraph curve;
        curve.setConstant(0.5);
        stage.pane.setGraphs({{0, &curve, "Volume", 0, 100, "%", false, 0.25, 0.5}}, -1);
        // The span starts at 200 + 784 * 0.25 = 396, so the press lies six pixels before it and
        // eight above the first point. The level follows the pointer's own row: 20 pixels above
        // the middle give 0.5 + 20 / 230, with no allowance for the 8 of the press.
        stage.press(390, GraphStage::row(0.5) - 8);
        stage.moveTo(392, GraphStage::row(0.5) - 20);
        stage.host.release();
        EXPECT_EQ(curve.getPoints(), (Points{{0, 0.5 + 20.0 / 230}, {1, 0.5}}));
    }
    {
        SCOPED_TRACE("zero-length lane");
        GraphStage stage;
        COrvenDoc& doc = stage.session();
        doc.tracks.createDefaultTracks();
        std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
        CSegment& tone = *made;
        // Equal start and end leave a span of zero width, over which a pixel position has no
        // fraction.
        tone.start = tone.end = 0.5;
        tone.volume.setMode(TypePropertyMode::Graph);
        tone.volume.graph().setPoints({{0, 0.2}, {0.5, 0.9}, {1, 0.2}});
        // Moving the unique_ptr hands over ownership, not the object, so the reference tone still
        // names the segment whose curve is used below.
        doc.tracks.getTrack(TypeTrack::Tone).segments.insertSegment(std::move(made));
        std::vector<CGraphInfo> lanes;
        tone.findAutomationLane(lanes, &tone.volume);
        stage.pane.setGraphs(lanes, 0);
        CGraph& curve = tone.volume.graph();
        ASSERT_EQ(stage.pane.currentLane().graph, &curve);
        const Points before = curve.getPoints();
        // The lane's start and end both fall on column 592, 200 + 784 * 0.5. Press and drag aim at
        // an existing point and the later click at a free spot, so neither moving nor adding may
        // touch the curve.
        stage.press(592, GraphStage::row(0.2));
        stage.moveTo(592, GraphStage::row(0.6));
        stage.host.release();
        stage.click(592, GraphStage::row(0.5));
        EXPECT_EQ(curve.getPoints(), before);
        EXPECT_TRUE(allFinite(curve.getPoints()));
        // The process id keeps test processes that run side by side from writing to the same file.
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("orven-zero-lane-" + std::to_string(getpid()) + ".orv");
        ASSERT_TRUE(doc.OnSaveDocument(file.string()));
        COrvenDoc read;
        EXPECT_TRUE(read.OnOpenDocument(file.string())) << "the saved session opens again";
        std::filesystem::remove(file);
    }
}

// The limit is compared with the count before the click: 250 points still take one more, 251 do
// not.
TEST(PaneGraph, AClickAddsUpToTheLimit) {
    GraphStage stage;
    stage.master().setPoints(spread(250, 0.1));
    stage.click(500, 100);
    EXPECT_EQ(stage.master().getPointCount(), 251) << "with 250 points a click still adds";
    GraphStage::Box box;
    // The answer is set up first because the box opens and is dismissed within the click, which is
    // why its title and text can be checked right after it.
    stage.answerBox(box);
    stage.click(700, 100);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Graph");
    EXPECT_EQ(box.text, "Cannot add more points to the graph.");
    EXPECT_EQ(stage.master().getPointCount(), 251);
    EXPECT_FALSE(stage.pane.isDragging());
}

TEST(PaneGraph, ToolbarCommandsRewriteTheCurve) {
    struct Case {
        const char* name;
        Points before;
        int command;
        Points expected;
    };
    // Less keeps the even indices and the last point: five points leave 0, 2 and 4, four leave 0,
    // 2 and 3. Mirror turns x into 1 - x and reverses the order, so that x still rises. Flat
    // averages the point levels without weighing the distances between them: (0.2 + 0.8 + 0.5) / 3
    // = 0.5, where the mean along x would be 0.575.
    const Case cases[] = {
        {"Less on five",
         {{0, 0}, {0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}, {1, 0.4}},
         kGraphLessId,
         {{0, 0}, {0.2, 0.2}, {1, 0.4}}},
        {"Less on four",
         {{0, 0}, {0.1, 0.1}, {0.2, 0.2}, {1, 0.3}},
         kGraphLessId,
         {{0, 0}, {0.2, 0.2}, {1, 0.3}}},
        {"Less on two", {{0, 0.3}, {1, 0.6}}, kGraphLessId, {{0, 0.3}, {1, 0.6}}},
        {"Mirror", {{0, 0}, {0.2, 1}, {1, 0.5}}, kGraphMirrorId, {{0, 0.5}, {0.8, 1}, {1, 0}}},
        {"Flip", {{0, 0.25}, {0.5, 1}, {1, 0}}, kGraphFlipId, {{0, 0.75}, {0.5, 0}, {1, 1}}},
        {"Flat takes the mean",
         {{0, 0.2}, {0.5, 0.8}, {1, 0.5}},
         kGraphFlatId,
         {{0, 0.5}, {1, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphStage stage;
        stage.master().setPoints(c.before);
        stage.command(c.command);
        const Points after = stage.master().getPoints();
        ASSERT_EQ(after.size(), c.expected.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i].x, c.expected[i].x, 1e-12) << i;
            EXPECT_NEAR(after[i].y, c.expected[i].y, 1e-12) << i;
        }
        // This holds for Less on two points too: the command marks the session and sends its note
        // even when the curve comes out unchanged.
        EXPECT_TRUE(stage.session().isSessionModified());
        EXPECT_GT(stage.view.count(UWM_HOVER_CHANGED), 0);
    }
}

TEST(PaneGraph, MoreDoublesThePointsUpToTheLimit) {
    GraphStage stage;
    Points before;
    for (int i = 0; i < 125; ++i)
        before.push_back({i / 124.0, (i % 5) / 4.0});
    stage.master().setPoints(before);
    // A fixed seed makes the random steps the same on each run.
    seedRandomWith(7);
    stage.command(kGraphMoreId);
    const Points after = stage.master().getPoints();
    // One new point goes into each gap: 125 points have 124 gaps, which makes 249, with the old
    // points at the even indices and the new ones at the odd.
    ASSERT_EQ(after.size(), 249u);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[2 * i], before[i]) << i;
    int up = 0;
    for (std::size_t i = 1; i < after.size(); i += 2) {
        SCOPED_TRACE(i);
        const CDPoint& a = after[i - 1];
        const CDPoint& b = after[i + 1];
        EXPECT_DOUBLE_EQ(after[i].x, (a.x + b.x) / 2);
        const double middle = (a.y + b.y) / 2;
        const double y = after[i].y;
        ASSERT_GE(y, 0.0);
        ASSERT_LE(y, 1.0);
        // The step, as it was before a mirroring below 0 or above 1.
        const double steps[] = {std::fabs(y - middle), y + middle, 2 - y - middle};
        // A step can leave the range and be mirrored back. With the middle at 0.125, a step of 0.4
        // down gives -0.275, mirrored to 0.275, and y + middle recovers 0.4; the third entry does
        // the same for the top. One match is enough, because y alone does not tell which of the
        // three happened.
        EXPECT_TRUE(std::any_of(std::begin(steps), std::end(steps),
                                [](double d) { return d >= 0.125 && d < 0.5; }))
            << "y " << y << " middle " << middle;
        up += y > middle;
    }
    // Of the 124 new points at least 21 have to go up and at least 21 must not, so a step that
    // leans to one side fails without exact values being fixed.
    EXPECT_GT(up, 20);
    EXPECT_LT(up, 104);

    // Doubling 126 points would give 251, so the command refuses and leaves the curve as it is,
    // although a single click may reach that count.
    stage.master().setPoints(spread(126, 0.5));
    GraphStage::Box box;
    stage.answerBox(box);
    stage.command(kGraphMoreId);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, "Cannot add more points to the graph.");
    EXPECT_EQ(stage.master().getPointCount(), 126);
}

TEST(PaneGraph, SelectionStaysWithinThePoints) {
    GraphStage stage;
    const Points points = spread(5, 0.5);
    stage.master().setPoints(points);
    stage.click(GraphStage::column(1.0), GraphStage::row(0.5));
    ASSERT_EQ(stage.pane.selectedPoint(), 4);
    // Points 0, 2 and 4 remain, so index 4 no longer exists and has to be cut to the new last
    // index.
    stage.command(kGraphLessId);
    EXPECT_EQ(stage.pane.selectedPoint(), 2) << "the last of three";
    stage.click(GraphStage::column(1.0), GraphStage::row(0.5));
    stage.command(kGraphCopyId);
    // setPoints bypasses the pane, so the click below is what selects the sixth point. Pasting the
    // three copied points must then pull the selection back from 5.
    stage.master().setPoints(spread(6, 0.5));
    stage.click(GraphStage::column(1.0), GraphStage::row(0.5));
    ASSERT_EQ(stage.pane.selectedPoint(), 5);
    stage.command(kGraphPasteId);
    EXPECT_EQ(stage.master().getPointCount(), 3);
    EXPECT_EQ(stage.pane.selectedPoint(), 2);
}

// The Smooth and Line buttons swap visibility with the smooth state of the current lane's curve.
// That state can change through a command, a paste or a change of lane, so the buttons are checked
// after each of these.
TEST(PaneGraph, CopyAndPasteBetweenLanesAndSmoothing) {
    GraphStage stage;
    const Points shape{{0, 0.1}, {0.3, 0.9}, {1, 0.4}};
    stage.master().setPoints(shape);
    stage.command(kGraphSmoothId);
    EXPECT_TRUE(stage.master().isSmooth());
    EXPECT_FALSE(stage.button(kGraphSmoothId)->IsWindowVisible());
    EXPECT_TRUE(stage.button(kGraphLineId)->IsWindowVisible());
    stage.command(kGraphCopyId);
    stage.choose(1);
    ASSERT_EQ(stage.pane.currentLane().graph, &stage.session().brainwaveCurve);
    EXPECT_TRUE(stage.button(kGraphSmoothId)->IsWindowVisible()) << "this lane is not smoothed";
    // Pasting brings the smooth flag along with the points.
    stage.command(kGraphPasteId);
    EXPECT_EQ(stage.session().brainwaveCurve.getPoints(), shape);
    EXPECT_TRUE(stage.session().brainwaveCurve.isSmooth());
    EXPECT_TRUE(stage.button(kGraphLineId)->IsWindowVisible());
    stage.command(kGraphLineId);
    EXPECT_FALSE(stage.session().brainwaveCurve.isSmooth());
    EXPECT_TRUE(stage.button(kGraphSmoothId)->IsWindowVisible());
    EXPECT_FALSE(stage.button(kGraphLineId)->IsWindowVisible());
    EXPECT_TRUE(stage.master().isSmooth()) << "the copy was taken, not the curve";
}

TEST(PaneGraph, TheSliderSetsThePeak) {
    struct Case {
        const char* name;
        Points before;
        int position;
        Points expected;
    };
    // Position 0 means a peak of 1 and position 100 the bottom. The curve is scaled by new peak
    // over old: 0.5 / 0.8 = 0.625 takes 0.2 to 0.125. At the bottom a shaped curve stops at a peak
    // of 0.01, because at 0 its shape could not be scaled up again; a flat one goes to 0. From a
    // flat 0 no ratio exists, so the level is set outright: 1 - 25 / 100 = 0.75.
    const Case cases[] = {
        {"half way", {{0, 0.2}, {0.5, 0.8}, {1, 0.4}}, 50, {{0, 0.125}, {0.5, 0.5}, {1, 0.25}}},
        {"bottom on a shaped curve",
         {{0, 0.2}, {0.5, 0.8}, {1, 0.4}},
         100,
         {{0, 0.0025}, {0.5, 0.01}, {1, 0.005}}},
        {"bottom on a flat curve", {{0, 0.5}, {1, 0.5}}, 100, {{0, 0}, {1, 0}}},
        {"a flat zero curve", {{0, 0}, {1, 0}}, 25, {{0, 0.75}, {1, 0.75}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphStage stage;
        stage.master().setPoints(c.before);
        // The points were set without the pane knowing. An empty list with index -1 makes it take
        // up the master lane again and move the slider to the new peak.
        stage.pane.setGraphs({}, -1);
        auto* slider = dynamic_cast<CSliderCtrl*>(stage.pane.GetDlgItem(kGraphSliderId));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetPos(), 100 - static_cast<int>(peakLevel(c.before) * 100));
        slider->SetPos(c.position);
        // SetPos moves the thumb without notifying the parent, so the message that a user's drag
        // would cause is sent by hand.
        stage.pane.SendMessage(WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, c.position),
                               reinterpret_cast<LPARAM>(slider->m_hWnd));
        const Points after = stage.master().getPoints();
        ASSERT_EQ(after.size(), c.expected.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i].y, c.expected[i].y, 1e-12) << i;
        EXPECT_TRUE(stage.session().isSessionModified());
    }
}

// The point dialog answered by a script: each step runs when the next window waits.
struct EditScript {
    // Held by reference, and the queued steps capture this, so both the stage and the script must
    // live until the dialog has returned.
    GraphStage& stage;
    std::vector<std::string> shown;
    std::vector<std::string> boxes;

    // Queues one pass through the dialog: record the text shown, replace it, flatten if asked,
    // press the button. The arguments are captured by value because the step runs after this call
    // has returned. A step that finds a different window active records nothing, which then shows
    // up as a list that is too short.
    void answer(const std::string& typed, bool flatten, int button) {
        stage.host.whenIdle([this, typed, flatten, button] {
            auto* dialog =
                dynamic_cast<CDlgGraphEdit*>(CWnd::FromHandle(stage.host.activeWindow()));
            if (!dialog)
                return;
            auto* value = dynamic_cast<CUiControlEdit*>(dialog->GetDlgItem(kValueBoxId));
            shown.push_back(value ? value->GetWindowTextString() : "?");
            // A click selects the whole text, which typing replaces; none empties it.
            stage.clickItem(*dialog, kValueBoxId);
            if (typed.empty()) {
                // End drops the selection and puts the caret behind the text, so the backspaces
                // delete leftwards. Eight of them are more than enough for the three characters of
                // 100.
                stage.host.key(VK_END);
                for (int i = 0; i < 8; ++i)
                    stage.host.key(VK_BACK);
            }
            stage.host.type(typed);
            if (flatten)
                stage.clickItem(*dialog, kFlattenBoxId);
            stage.clickItem(*dialog, button);
        });
    }
    // Dismisses the message box that a value out of range brings up. The dialog remains open
    // behind it, so the step queued next is another answer.
    void box() {
        stage.host.whenIdle([this] {
            auto* box =
                dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(stage.host.activeWindow()));
            if (!box)
                return;
            boxes.push_back(box->text);
            stage.clickItem(*box, 1000);
        });
    }
};

TEST(PaneGraph, EditSetsThePointValue) {
    const std::string range = "Point value is out of range.\n\nValues should be in the range: ";
    struct Case {
        const char* name;
        int lane;
        std::vector<std::string> typed; // one answer each; the last is taken
        bool flatten;
        bool cancel;
        std::vector<std::string> shownExpected;
        std::vector<std::string> boxesExpected;
        double levelExpected; // of the edited point; every point when flattened
    };
    // The level is the value's place in the lane's range: 150 in 0 to 200 gives 0.75. In the
    // bilateral lane the middle, 600.5, is shown as 600, so typing 600 still moves the point from
    // 0.5 to 599 / 1199. After a refused value the box shows the old text again.
    const Case cases[] = {
        {"session volume", 0, {"150"}, false, false, {"100"}, {}, 0.75},
        {"brainwave, out of range then valid",
         1,
         {"150", "25"},
         false,
         false,
         {"50.05", "50.05"},
         {range + "0.10 - 100.00"},
         (25 - 0.1) / 99.9},
        {"bilateral below its range",
         2,
         {"0", "600"},
         false,
         false,
         {"600", "600"},
         {range + "1 - 1200"},
         (600 - 1.0) / 1199},
        {"flatten", 0, {"50"}, true, false, {"100"}, {}, 0.25},
        {"an empty box keeps the value", 0, {""}, false, false, {"100"}, {}, 0.5},
        {"cancel", 0, {"20"}, false, true, {"100"}, {}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphStage stage;
        stage.choose(c.lane);
        CGraph& curve = *stage.pane.currentLane().graph;
        curve.setPoints({{0, 0.3}, {0.5, 0.5}, {1, 0.3}});
        stage.click(GraphStage::column(0.5), GraphStage::row(0.5));
        ASSERT_EQ(stage.pane.selectedPoint(), 1);
        CDPoint pressed;
        // Read after the click, since a press gives the point the x of its pixel: 0.5 * 783 =
        // 391.5 falls between two columns, so x need not be exactly 0.5 any more.
        curve.getPoint(1, pressed);
        // The click may already have marked the session; clearing that leaves the final check to
        // the dialog alone.
        stage.session().clearModified();
        EditScript script{stage, {}, {}};
        // Steps are queued in the order their windows appear: a refused answer, its message box,
        // the next answer. Flatten and Cancel are kept for the last one, so the earlier answers
        // end with OK and reach the range check.
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            const bool last = i + 1 == c.typed.size();
            script.answer(c.typed[i], last && c.flatten, last && c.cancel ? IDCANCEL : IDOK);
            if (!last)
                script.box();
        }
        stage.pane.editPointValue();
        EXPECT_EQ(script.shown, c.shownExpected);
        EXPECT_EQ(script.boxes, c.boxesExpected);
        const Points after = curve.getPoints();
        if (c.flatten) {
            ASSERT_EQ(after.size(), 2u);
            EXPECT_NEAR(after[0].y, c.levelExpected, 1e-12);
            EXPECT_NEAR(after[1].y, c.levelExpected, 1e-12);
        } else {
            ASSERT_EQ(after.size(), 3u);
            EXPECT_NEAR(after[1].y, c.levelExpected, 1e-12);
            EXPECT_EQ(after[1].x, pressed.x);
            EXPECT_EQ(after[0].y, 0.3) << "only the selected point";
        }
        // OK marks the session even when the emptied box left the level at 0.5; of these cases
        // only Cancel does not.
        EXPECT_EQ(stage.session().isSessionModified(), !c.cancel);
    }
}

TEST(PaneGraph, LanesFollowTheListAndTheReferenceOutlivesIt) {
    GraphStage stage;
    CGraph first;
    CGraph second;
    CSegment segment;
    segment.name = "Morning tone";
    const std::vector<CGraphInfo> lanes{{0, &first, "Tone Volume", 0, 100, "%", false, 0.1, 0.3},
                                        {0, &second, "Tone Pan", -100, 100, "", false, 0.1, 0.3}};
    // The pane asks its view for the selected segment by message: wParam carries the address of a
    // CSegment pointer, which the handler fills in.
    stage.view.handle = [&](const panetest::ViewStandIn::Note& note) {
        if (note.message == UWM_GET_SELECTED_SEGMENT)
            *platform::window::borrowedPayload<CSegment*>(note.wParam) = &segment;
    };
    EXPECT_EQ(stage.pane.currentLane().graph, &stage.master()) << "after setDocument";
    EXPECT_EQ(stage.pane.lanes().size(), 3u);
    // Index -1 picks the first of the lanes passed in, or the master curve when there are none.
    // The three session lanes stay in the list, so two more make five.
    stage.pane.setGraphs(lanes, -1);
    EXPECT_EQ(stage.pane.currentLane().graph, &first);
    EXPECT_EQ(stage.pane.lanes().size(), 5u);
    stage.pane.setGraphs(lanes, 1);
    EXPECT_EQ(stage.pane.currentLane().graph, &second);
    stage.pane.setGraphs({}, -1);
    EXPECT_EQ(stage.pane.currentLane().graph, &stage.master());

    stage.pane.setGraphs(lanes, 0);
    EXPECT_FALSE(stage.pane.isReferenceListed());
    stage.command(kGraphSetId);
    EXPECT_EQ(stage.pane.getReferenceSegment(), &segment);
    EXPECT_TRUE(stage.pane.isReferenceListed());
    EXPECT_EQ(stage.pane.legendRows(),
              (std::vector<std::string>{"Reference", "Morning tone", "Tone Volume"}));
    // The legend reads the name when asked, not when the reference was set, and an empty name
    // falls back to a fixed word.
    segment.name.clear();
    EXPECT_EQ(stage.pane.legendRows()[1], "Segment");
    // The reference's curve is missing from this list, which changes what isReferenceListed
    // returns but not the reference. It is a plain pointer, so the curve has to outlive it until
    // Clear, reset or setDocument drops it.
    stage.pane.setGraphs({lanes[1]}, -1);
    EXPECT_FALSE(stage.pane.isReferenceListed());
    EXPECT_EQ(stage.pane.referenceLane().graph, &first) << "it survives list changes";
    stage.pane.setGraphs(lanes, -1);
    EXPECT_TRUE(stage.pane.isReferenceListed());
    stage.command(kGraphClearId);
    EXPECT_EQ(stage.pane.referenceLane().graph, nullptr);
    EXPECT_EQ(stage.pane.getReferenceSegment(), nullptr);
    EXPECT_EQ(stage.pane.legendRows(), (std::vector<std::string>{"Reference"}));

    // A session lane's reference takes the drop list's text as its name.
    stage.choose(2);
    stage.command(kGraphSetId);
    EXPECT_EQ(stage.pane.legendRows(),
              (std::vector<std::string>{"Reference", "Bilateral Sound (CPM)"}));
    stage.pane.reset();
    EXPECT_EQ(stage.pane.referenceLane().graph, nullptr);
    stage.command(kGraphSetId);
    // Setting a document drops the reference, even when it is the one already in use; otherwise it
    // could point into a document that is gone.
    stage.pane.setDocument(&stage.document);
    EXPECT_EQ(stage.pane.referenceLane().graph, nullptr);
}

TEST(PaneGraph, ShowSegmentMovesASegmentLaneOnly) {
    GraphStage stage;
    CGraph curve;
    CSegment segment;
    segment.start = 0.5;
    segment.end = 0.75;
    stage.pane.showSegment(&segment);
    EXPECT_EQ(stage.pane.curveRect().left, 200) << "a session lane keeps the whole session";
    stage.pane.setGraphs({{0, &curve, "Volume", 0, 100, "%", false, 0.25, 0.5}}, -1);
    EXPECT_EQ(stage.pane.curveRect().left, 396);
    // Replaces the span given to setGraphs without a new list: 200 + 784 * 0.5 = 592 and 200 + 784
    // * 0.75 = 788, where 0.25 gave 396 before.
    stage.pane.showSegment(&segment);
    EXPECT_EQ(stage.pane.curveRect().left, 592);
    EXPECT_EQ(stage.pane.curveRect().right, 788);
}

TEST(PaneGraph, ReadoutTexts) {
    struct Case {
        const char* name;
        int lane;
        double level;
        double position;
        const char* expected;
    };
    // The level is mapped to the lane's range first and rounded afterwards: 0.504 * 200 = 100.8
    // reads 101, 0.1 + 0.5 * 99.9 gives 50.05, and 1 + 0.25 * 1199 = 300.75 reads 301.
    const Case cases[] = {
        {"volume rounds", 0, 0.504, 0.3, "Point: 101 %"},
        {"brainwave with two decimals", 1, 0.5, 0.3, "Point: 50.05 Hz"},
        {"bilateral", 2, 0.25, 0.9, "Point: 301 CPM"},
        {"no hover", 0, 0.5, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphStage stage;
        stage.choose(c.lane);
        stage.pane.currentLane().graph->setConstant(c.level);
        EXPECT_EQ(stage.pane.readoutText(c.position), c.expected);
    }
    GraphStage stage;
    CGraph curve;
    // A new CGraph is flat at 0.5, which reads as 50 in this lane's range of 0 to 100. The span
    // ends at 0.5, so position 0.6 has no value.
    stage.pane.setGraphs({{0, &curve, "Volume", 0, 100, "%", false, 0.25, 0.5}}, -1);
    EXPECT_EQ(stage.pane.readoutText(0.6), "") << "off the segment";
    EXPECT_EQ(stage.pane.readoutText(0.375), "Point: 50 %");
}

// Compares channel by channel: with a tolerance of 12, a red of 187 still matches 175 and 188 does
// not.
bool near(const CColor& a, const CColor& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

TEST(PaneGraph, PaintsSideFillsReferenceAndMarker) {
    GraphStage stage;
    CGraph curve;
    curve.setConstant(0.5);
    stage.session().masterCurve.setConstant(0.75);
    // Set takes the current lane, so it has to come before setGraphs, while that is still the
    // master curve.
    stage.command(kGraphSetId);
    stage.pane.setGraphs({{0, &curve, "Volume", 0, 100, "%", false, 0.25, 0.5}}, -1);
    const int row = 120;
    // The span covers columns 396 to 592. The probes sit one pixel to either side of both edges
    // and leave the edge columns themselves open.
    EXPECT_EQ(stage.pixel(300, row), CColor(75)) << "left of the span";
    EXPECT_EQ(stage.pixel(395, row), CColor(75));
    EXPECT_NE(stage.pixel(397, row), CColor(75));
    EXPECT_NE(stage.pixel(591, row), CColor(75));
    EXPECT_EQ(stage.pixel(593, row), CColor(75)) << "right of the span";
    EXPECT_EQ(stage.pixel(980, row), CColor(75));
    EXPECT_EQ(stage.pixel(450, row), CColor(60)) << "the curve area";

    // The reference at 0.75 over the whole session, beside the edited curve.
    const int referenceRow = GraphStage::row(0.75);
    bool referenceSeen = false;
    // Five rows are searched because the line may land beside the computed row or be blended with
    // its background.
    for (int y = referenceRow - 2; y <= referenceRow + 2; ++y)
        referenceSeen |= near(stage.pixel(450, y), CColor(175, 135, 79), 12);
    EXPECT_TRUE(referenceSeen);

    // The marker: a hollow square on the curve under the hover.
    stage.session().hoverPosition = 0.375;
    // hoverPosition is a plain field, so writing it repaints nothing by itself. The marker is then
    // centred at column 494, 200 + 784 * 0.375, with its sides three pixels out.
    stage.pane.Invalidate(FALSE);
    const int x = 200 + static_cast<int>(784 * 0.375);
    const int y = GraphStage::row(0.5);
    EXPECT_EQ(stage.pixel(x - 3, y), CColor(220));
    EXPECT_EQ(stage.pixel(x + 3, y), CColor(220));
    EXPECT_EQ(stage.pixel(x + 1, y - 3), CColor(220));
    EXPECT_NE(stage.pixel(x + 1, y + 1), CColor(220)) << "hollow";
    stage.session().hoverPosition = 0.8;
    stage.pane.Invalidate(FALSE);
    const int off = 200 + static_cast<int>(784 * 0.8);
    EXPECT_NE(stage.pixel(off - 3, y), CColor(220)) << "no marker off the segment";
}

} // namespace
