/*
 * Tests the ruler above the tracks: its time labels, how a press or drag turns into a cursor
 * position, its cursors and what it paints. Mouse input comes from the test host or as direct
 * messages, and the results are read from the session, the view's recorded messages and single
 * pixels. The positions rest on the stage's layout, 200 pixels of track headers on the left and a
 * margin of 16 on the right, so a change there moves nearly all expected numbers.
 */
#include "shell/panes/PaneTimeline.h"

#include "platform/window/Cursor.h"
#include "shell/panes/tests/PaneStage.h"
#include "ui/UiSvgIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Content strip [200, 984] of a ruler 1000 x 40 on a 1200 s session.
using Stage = panetest::PaneStage<CPaneTimeline>;
constexpr int kPaneTimelineHeight = 40;

// Grey has equal red and blue and so never passes; the threshold on red also keeps out dim
// mixtures.
bool orange(const CColor& c) {
    return c.red > 200 && c.red > c.blue + 120;
}

// Orange at half strength or more: the marker's fill, a dotted line.
bool tinted(const CColor& c) {
    return c.red > c.blue + 60;
}

// Both windows give eleven labels with both ends included: 1200 seconds in steps of 120, and the
// 600 seconds of the second half in steps of 60.
TEST(PaneTimeline, TickLabelsOfTheVisibleWindow) {
    struct Case {
        const char* name;
        double viewStart, viewEnd;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"whole session",
         0.0,
         1.0,
         {"00:00:00.00", "00:02:00.00", "00:04:00.00", "00:06:00.00", "00:08:00.00", "00:10:00.00",
          "00:12:00.00", "00:14:00.00", "00:16:00.00", "00:18:00.00", "00:20:00.00"}},
        {"zoom 2 on the second half",
         0.5,
         1.0,
         {"00:10:00.00", "00:11:00.00", "00:12:00.00", "00:13:00.00", "00:14:00.00", "00:15:00.00",
          "00:16:00.00", "00:17:00.00", "00:18:00.00", "00:19:00.00", "00:20:00.00"}},
    };
    for (const Case& c : cases) {
        Stage stage(1000, kPaneTimelineHeight);
        stage.session().viewStart = c.viewStart;
        stage.session().viewEnd = c.viewEnd;
        // The labels are asked for right after the session is changed, with no paint in between.
        EXPECT_EQ(stage.pane.tickLabels(), c.labels) << c.name;
    }
    // 3725.5 seconds are 1 hour, 2 minutes and 5.5 seconds. The second value shows that a tick
    // label cuts off after the hundredths: 0.257 gives .25, not .26.
    EXPECT_EQ(CPaneTimeline::tickLabel(3725.5), "01:02:05.50");
    EXPECT_EQ(CPaneTimeline::tickLabel(0.257), "00:00:00.25");
}

TEST(PaneTimeline, MarkerLabelRoundsToHundredths) {
    struct Case {
        double seconds;
        const char* label;
    };
    const Case cases[] = {
        {3725.5, "Marker 01:02:05.50"}, {5.996, "Marker 00:00:06.00"},
        {5.994, "Marker 00:00:05.99"},  {59.999, "Marker 00:01:00.00"},
        {0.0, "Marker 00:00:00.00"},    {1200.0, "Marker 00:20:00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPaneTimeline::markerLabel(c.seconds), c.label) << c.seconds;
}

TEST(PaneTimeline, PressAndDragMoveTheCursor) {
    Stage stage(1000, kPaneTimelineHeight);
    COrvenDoc& doc = stage.session();
    stage.host.moveTo(Stage::at(591, 20));
    // Drops what the move onto the ruler reported, so the counts below start with the press.
    stage.view.notes.clear();
    stage.host.press();
    // The strip begins at 200 and its full width counts as 783 steps, so x = 591 gives (591 - 200)
    // / 783.
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 391.0 / 783.0);
    EXPECT_EQ(stage.view.count(UWM_SEEK_VIDEO), 1);
    stage.host.moveTo(Stage::at(200, 20));
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 0.0);
    // The strip's last column gives a hover a little above 1; the cursor stays at the end.
    stage.host.moveTo(Stage::at(984, 20));
    EXPECT_GT(doc.hoverPosition, 1.0);
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 1.0);
    // One seek for the press and one for each of the two moves that set the cursor.
    EXPECT_EQ(stage.view.count(UWM_SEEK_VIDEO), 3);
    // Past the strip the cursor rests.
    stage.host.moveTo(Stage::at(995, 20));
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 1.0);
    EXPECT_EQ(stage.view.count(UWM_SEEK_VIDEO), 3);
    stage.host.release();
    // Playback was stopped, so the release has nothing to restart; it only gives up the capture.
    EXPECT_EQ(stage.view.count(UWM_REPLAY), 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // While playing, the release restarts playback at the new cursor.
    doc.isPlaying = true;
    stage.host.moveTo(Stage::at(400, 20));
    stage.host.press();
    stage.host.release();
    EXPECT_EQ(stage.view.count(UWM_REPLAY), 1);
}

// The position in the strip is mapped into the visible window: 783 steps from the left is its end,
// 0.75, and x = 200 is its start, 0.5.
TEST(PaneTimeline, CursorFromTheWindowWhenZoomed) {
    Stage stage(1000, kPaneTimelineHeight);
    COrvenDoc& doc = stage.session();
    doc.viewStart = 0.5;
    doc.viewEnd = 0.75;
    doc.zoom = 4.0;
    stage.host.click(Stage::at(200 + 783, 20));
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 0.75);
    stage.host.click(Stage::at(200, 20));
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 0.5);
}

// A press over the track headers starts a drag without setting the cursor; the first move into the
// strip then sets it.
TEST(PaneTimeline, PressLeftOfTheStripCapturesWithoutMoving) {
    Stage stage(1000, kPaneTimelineHeight);
    COrvenDoc& doc = stage.session();
    doc.cursorPosition = 0.3;
    stage.host.moveTo(Stage::at(100, 20));
    stage.view.notes.clear();
    stage.host.press();
    EXPECT_EQ(CWnd::GetCapture(), &stage.pane);
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 0.3);
    EXPECT_EQ(stage.view.count(UWM_SEEK_VIDEO), 0);
    stage.host.moveTo(Stage::at(591, 20));
    EXPECT_DOUBLE_EQ(doc.cursorPosition, 391.0 / 783.0);
    EXPECT_EQ(stage.view.count(UWM_SEEK_VIDEO), 1);
    stage.host.release();
}

// A popup menu closed over the ruler: the press comes with no move after the leave.
TEST(PaneTimeline, PressAfterALeaveTakesItsOwnX) {
    // A stored hover of -1 means none and 0.9 is a stale one; neither may decide the result. For x
    // = 984 the quotient 784 / 783 lies above 1, and the cursor has to stop at 1.
    struct Case {
        double storedHover;
        int x;
        double cursor;
    };
    const Case cases[] = {{-1.0, 591, 391.0 / 783.0}, {0.9, 200, 0.0}, {-1.0, 984, 1.0}};
    for (const Case& c : cases) {
        Stage stage(1000, kPaneTimelineHeight);
        COrvenDoc& doc = stage.session();
        doc.isPlaying = true;
        doc.hoverPosition = c.storedHover;
        // Sent directly to the pane, because moving the host's mouse there would first refresh the
        // hover. The coordinates are the pane's own.
        stage.pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 20));
        EXPECT_DOUBLE_EQ(doc.cursorPosition, c.cursor) << c.x;
        stage.pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, 20));
        EXPECT_EQ(stage.view.count(UWM_REPLAY), 1);
    }
}

TEST(PaneTimeline, PointingHandOverTheStripOrWhileDragging) {
    Stage stage(1000, kPaneTimelineHeight);
    // Turns the cursor in use into text for comparison: "none", "arrow" for the standard one, or
    // the path of a picture cursor.
    const auto shown = [&stage] {
        const platform::window::CursorInfo* info =
            platform::window::cursorInfo(stage.host.cursorOf(stage.view.m_hWnd));
        if (!info)
            return std::string("none");
        return info->standard == IDC_ARROW ? std::string("arrow") : info->picturePath;
    };
    const std::string hand = getUiFolder() + "/cursor_hand.png";
    stage.host.moveTo(Stage::at(500, 20));
    EXPECT_EQ(shown(), hand);
    stage.host.moveTo(Stage::at(100, 20));
    EXPECT_EQ(shown(), "arrow");
    stage.host.press();
    // x = 90 is still outside the strip, so only the drag in progress can bring up the hand.
    stage.host.moveTo(Stage::at(90, 20));
    EXPECT_EQ(shown(), hand);
    stage.host.release();
    // The release alone has to bring the arrow back; no move follows it.
    EXPECT_EQ(shown(), "arrow");
}

TEST(PaneTimeline, LeaveClearsTheHover) {
    Stage stage(1000, kPaneTimelineHeight);
    stage.host.moveTo(Stage::at(500, 20));
    EXPECT_NE(stage.session().hoverPosition, -1.0);
    stage.view.notes.clear();
    // y = 300 lies far below the 40 pixels of the ruler, so this move makes the mouse leave it.
    stage.host.moveTo(Stage::at(500, 300));
    EXPECT_EQ(stage.session().hoverPosition, -1.0);
    EXPECT_EQ(stage.view.count(UWM_HOVER_CHANGED), 1);
}

TEST(PaneTimeline, MarkerHoverAndPauseLines) {
    Stage stage(1000, kPaneTimelineHeight);
    COrvenDoc& doc = stage.session();
    stage.pane.setCursor(0.5);
    doc.hoverPosition = 0.25;
    // The hover was written straight into the session, so the test itself has to ask for a
    // repaint.
    stage.pane.Invalidate(FALSE);
    // Marker centred at 200 + int(0.5 x 784).
    EXPECT_TRUE(orange(stage.pixel(592, 20)));
    EXPECT_TRUE(tinted(stage.pixel(596, 30)));
    // 18 pixels from the centre the marker must have ended.
    EXPECT_FALSE(tinted(stage.pixel(610, 20)));
    // Hover line at 200 + int(0.25 x 784), below the labels.
    EXPECT_NEAR(stage.pixel(396, 30).green, 200, 3);
    // Two pixels beside the hover line the ruler is dark again, so the line is thin.
    EXPECT_LT(stage.pixel(398, 30).green, 100);

    // Paused at zoom 2 on the second half: 75 % is the middle of the strip.
    doc.viewStart = 0.5;
    doc.viewEnd = 1.0;
    doc.zoom = 2.0;
    doc.isPaused = true;
    doc.pausePosition = 0.75;
    doc.hoverPosition = -1.0;
    // Puts the cursor before the visible window that starts at 0.5, so the marker's orange cannot
    // be counted as part of the pause line.
    stage.pane.setCursor(0.0);
    int dots = 0, strays = 0;
    for (int y = 0; y < kPaneTimelineHeight; ++y) {
        // 0.75 is halfway from 0.5 to 1, that is 200 + 392 = 592. The column before it is counted
        // too, as the line may fall on either.
        dots += tinted(stage.pixel(591, y)) + tinted(stage.pixel(592, y));
        strays += tinted(stage.pixel(580, y)) + tinted(stage.pixel(603, y));
    }
    // A dotted line leaves gaps, so half of the rows is enough. The columns 580 and 603 must show
    // no orange at all.
    EXPECT_GE(dots, kPaneTimelineHeight / 2);
    EXPECT_EQ(strays, 0);
}

TEST(PaneTimeline, PlayingSignInTheRightMargin) {
    for (const bool playing : {false, true}) {
        Stage stage(1000, kPaneTimelineHeight);
        stage.session().isPlaying = playing;
        // Keeps the marker in the middle of the strip, so orange in the margin can only come from
        // the playing sign.
        stage.session().cursorPosition = 0.5;
        stage.pane.Invalidate(FALSE);
        int lit = 0;
        for (int x = 985; x < 1000; ++x)
            for (int y = 0; y < kPaneTimelineHeight; ++y)
                lit += orange(stage.pixel(x, y));
        EXPECT_EQ(lit > 0, playing);
    }
}

// The ruler is kept between paints: after each change a repaint must equal a first paint.
TEST(PaneTimeline, KeptRulerFollowsEveryChange) {
    // One edit of the session plus the width the ruler has afterwards; only "narrower" changes the
    // width alone.
    struct Case {
        const char* name;
        void (*change)(COrvenDoc&);
        int width;
    };
    const Case cases[] = {
        {"zoomed window",
         [](COrvenDoc& d) {
             d.viewStart = 0.25;
             d.viewEnd = 0.5;
             d.zoom = 4.0;
         },
         1000},
        {"session length", [](COrvenDoc& d) { d.length = 7200; }, 1000},
        {"playing", [](COrvenDoc& d) { d.isPlaying = true; }, 1000},
        {"cursor", [](COrvenDoc& d) { d.cursorPosition = 0.5; }, 1000},
        {"narrower", [](COrvenDoc&) {}, 800},
        {"wider track headers", [](COrvenDoc& d) { d.headerWidth = 300; }, 1000},
    };
    // Reads the ruler pixel by pixel, so any leftover of the old picture shows up as a difference.
    auto snapshot = [](Stage& stage, int width) {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kPaneTimelineHeight; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(stage.host.pixel(stage.view.m_hWnd, x, y));
        return pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<COLORREF> repainted;
        {
            // Lives in its own block, so this stage and its host are gone before the fresh one is
            // built.
            Stage stage(1000, kPaneTimelineHeight);
            stage.pane.Invalidate(FALSE);
            // Reading a pixel makes the ruler paint once in its old state. Without it there would
            // be no kept picture that could be out of date.
            stage.pixel(0, 0);
            c.change(stage.session());
            stage.pane.MoveWindow(CRect(0, 0, c.width, kPaneTimelineHeight));
            // As after a drag of the headers' edge, which moves no window.
            stage.pane.updateLayout();
            stage.pane.Invalidate(FALSE);
            repainted = snapshot(stage, c.width);
        }
        Stage fresh(c.width, kPaneTimelineHeight);
        // The fresh stage gets the same change before its pixels are first read, so its picture
        // owes nothing to the earlier state.
        c.change(fresh.session());
        fresh.pane.updateLayout();
        fresh.pane.Invalidate(FALSE);
        EXPECT_EQ(snapshot(fresh, c.width), repainted);
    }
}

} // namespace
