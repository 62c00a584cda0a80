/*
 * Plays mouse gestures on the tracks pane and checks the resulting segments, tracks, selection,
 * cursor and messages to the view. Presses, moves and releases go through the stage in pane
 * coordinates, and the host's clock moves only when a test advances it, which makes timers and
 * double clicks repeatable. Segment times are fractions of the session, so a distance in pixels is
 * turned into a fraction before it is compared. Creating, moving and resizing segments come first,
 * then row and header sizes, header dragging with its scrolling, header buttons, and the pane
 * without tracks.
 */
#include "shell/panes/tests/TracksStage.h"

#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using panetest::TracksStage;

// The session fraction covered by one pixel of the strip. Drags change times in these steps.
constexpr double kPixel = 1.0 / TracksStage::kStrip;
const int kTone = TypeTrack::Tone;

// The session fraction that the hover gives at x of the strip.
double hoverAt(int x) {
    // Divides by one less than the width so that the strip's first pixel gives 0 and its last
    // gives 1. This differs slightly from kPixel, so the press position and the distance dragged
    // are computed separately.
    return static_cast<double>(x - TracksStage::kStripLeft) / (TracksStage::kStrip - 1);
}

// The segment exists from the press on, and the release decides its fate: after less than three
// pixels of travel the pane asks the view to delete it, otherwise it stays.
TEST(PaneTracks, AClickInEmptySpaceMakesASegmentThatItsReleaseDeletes) {
    TracksStage stage;
    const int y = stage.rowMiddle(kTone);
    stage.press(712, y);
    ASSERT_EQ(stage.segments(kTone).getCount(), 1);
    EXPECT_EQ(stage.pane.selectedTrack, kTone);
    EXPECT_EQ(stage.pane.selectedSegment, 0);
    // A new segment is 12 pixels wide and centred on the press, so it starts 6 pixels before it.
    EXPECT_DOUBLE_EQ(stage.segment(kTone, 0).start, hoverAt(712) - 6 * kPixel);
    EXPECT_EQ(stage.segment(kTone, 0).color, stage.session().tracks.getTrack(kTone).color);
    EXPECT_TRUE(stage.pane.isDragging());
    // Two pixels still count as a click.
    stage.moveTo(714, y);
    stage.host.release();
    stage.host.advance(1000); // the next press is no double click
    EXPECT_EQ(stage.view.count(UWM_DELETE_SEGMENT), 1);
    EXPECT_EQ(stage.segments(kTone).getCount(), 0);
    EXPECT_EQ(stage.pane.selectedTrack, kTone) << "the track stays selected";
    EXPECT_EQ(stage.pane.selectedSegment, -1);
    EXPECT_FALSE(stage.pane.isDragging());

    // Three pixels are a drag: the segment stays, its right edge three pixels further.
    stage.press(712, y);
    stage.moveTo(715, y);
    stage.host.release();
    ASSERT_EQ(stage.segments(kTone).getCount(), 1);
    // Six pixels from the press to the original right edge, plus the three dragged.
    EXPECT_DOUBLE_EQ(stage.segment(kTone, 0).end, hoverAt(712) + 9 * kPixel);

    // Next to the session start it is [0, 12 px], not centred on the press.
    const int noise = TypeTrack::Noise;
    stage.press(205, stage.rowMiddle(noise));
    ASSERT_EQ(stage.segments(noise).getCount(), 1);
    EXPECT_EQ(stage.segment(noise, 0).start, 0.0);
    // Centring would put the start before 0; the segment is shifted to fit and keeps its full 12
    // pixels.
    EXPECT_DOUBLE_EQ(stage.segment(noise, 0).end, 12 * kPixel);
    stage.host.release();
}

// A press whose selection opens a message box (as a music segment without its soundfont
// does): the box ends the drag, and the pointer moving on afterwards moves nothing.
TEST(PaneTracks, AMessageBoxOpenedByThePressEndsTheDrag) {
    struct Case {
        const char* name;
        bool onASegment;
    };
    for (const Case c : {Case{"new segment", false}, Case{"existing segment", true}}) {
        SCOPED_TRACE(c.name);
        TracksStage stage;
        AfxSetMainWnd(&stage.view);
        const int y = stage.rowMiddle(kTone);
        if (c.onASegment)
            stage.add(kTone, 0.25, 0.5);
        const int x = c.onASegment ? stage.block(kTone, 0).CenterPoint().x : 712;
        int boxes = 0;
        // A copy of the stage's own handler, called at the end of the wrapper so that notes are
        // still handled as usual.
        const auto deleteSegment = stage.view.handle;
        stage.view.handle = [&](const panetest::ViewStandIn::Note& note) {
            if (note.message == UWM_SESSION_CHANGED && boxes == 0) {
                // Counted before the box opens, so that a further change message arriving while it
                // is up does not open a second one.
                ++boxes;
                // The box runs its own loop inside the press, so the key that closes it must be
                // queued beforehand.
                stage.host.whenIdle([&] { stage.host.key(VK_RETURN); });
                uiMessageBox("Music", "Failed.", "", exclamation, UiMessageOk);
            }
            deleteSegment(note);
        };
        stage.press(x, y);
        ASSERT_EQ(stage.segments(kTone).getCount(), 1);
        // Read after the press, when the box has already closed, so that they are the times the
        // later moves must leave alone.
        const double start = stage.segment(kTone, 0).start;
        const double end = stage.segment(kTone, 0).end;
        EXPECT_FALSE(stage.pane.isDragging());
        stage.moveTo(x + 150, y);
        stage.moveTo(x + 160, y);
        stage.host.release();
        stage.moveTo(x + 200, y);
        ASSERT_EQ(stage.segments(kTone).getCount(), 1);
        EXPECT_DOUBLE_EQ(stage.segment(kTone, 0).start, start);
        EXPECT_DOUBLE_EQ(stage.segment(kTone, 0).end, end);
        EXPECT_EQ(stage.view.count(UWM_SEGMENT_TIMES_CHANGED), 0);
        // Without the box, a new segment released in place would be deleted. As the drag is
        // already over, the release no longer counts as that click.
        EXPECT_EQ(stage.view.count(UWM_DELETE_SEGMENT), 0);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(stage.host.stuckLoops, 0);
        // The main window is a view that belongs to this iteration's stage, so the pointer is
        // withdrawn before the stage goes.
        AfxSetMainWnd(nullptr);
    }
}

// The direction decides which edge follows the mouse: to the right the end moves, to the left the
// start, while the opposite edge stays 6 pixels from the press.
TEST(PaneTracks, PressDragMakesASegmentFromThePress) {
    struct Case {
        const char* name;
        int pressX;
        std::vector<int> moves;
        double start, end;
    };
    const double t = hoverAt(400);
    // With 200 pixels to the right the end is 6 + 200 = 206 pixels past the press; with 100 to the
    // left the start is 106 before it. One step or two must give the same times.
    const Case cases[] = {
        {"200 pixels right in one step", 400, {600}, t - 6 * kPixel, t + 206 * kPixel},
        {"200 pixels right in two steps", 400, {500, 600}, t - 6 * kPixel, t + 206 * kPixel},
        {"100 pixels left", 400, {350, 300}, t - 106 * kPixel, t + 6 * kPixel},
    };
    for (const Case& c : cases) {
        TracksStage stage;
        const int y = stage.rowMiddle(kTone);
        stage.press(c.pressX, y);
        for (const int x : c.moves)
            stage.moveTo(x, y);
        stage.host.release();
        ASSERT_EQ(stage.segments(kTone).getCount(), 1) << c.name;
        // Near instead of equal, as the order of the additions may change the last bits.
        EXPECT_NEAR(stage.segment(kTone, 0).start, c.start, 1e-12) << c.name;
        EXPECT_NEAR(stage.segment(kTone, 0).end, c.end, 1e-12) << c.name;
        EXPECT_GE(stage.view.count(UWM_SEGMENT_TIMES_CHANGED), 1) << c.name;
    }
}

// Only a press that moves the segment tells the view that its times changed (the view then
// marks the session modified); a click that selects it does not.
TEST(PaneTracks, AClickOnASegmentSelectsItAndChangesNoTimes) {
    struct Case {
        const char* name;
        int dx;
        bool changed;
    };
    // Two pixels already move an existing segment, unlike a new one, for which they are still a
    // click.
    const Case cases[] = {
        {"click in place", 0, false},
        {"two pixels right", 2, true},
        {"ten pixels left", -10, true},
    };
    for (const Case& c : cases) {
        TracksStage stage;
        stage.add(kTone, 0.4, 0.6);
        const int y = stage.rowMiddle(kTone);
        const int x = stage.block(kTone, 0).CenterPoint().x;
        stage.drag(x, y, x + c.dx, y);
        ASSERT_EQ(stage.pane.selectedSegment, 0) << c.name;
        // Compared exactly: a click must not even rewrite the start with a rounded value.
        EXPECT_EQ(stage.segment(kTone, 0).start != 0.4, c.changed) << c.name;
        EXPECT_EQ(stage.view.count(UWM_SEGMENT_TIMES_CHANGED) > 0, c.changed) << c.name;
    }
}

TEST(PaneTracks, EdgeDragsStopAtTwelvePixelsAtEveryScale) {
    for (const double scale : {1.0, 1.5}) {
        panetest::ScopedDisplayScale scaled(scale);
        TracksStage stage(800);
        stage.add(kTone, 0.4, 0.6);
        const int y = stage.rowMiddle(kTone);
        // The smallest width is twice a scaled 6 pixels: 12 at scale 1, which is 12 x kPixel of
        // the session.
        const double least = 2 * scaledPixels(6) * kPixel;
        CRect block = stage.block(kTone, 0);
        stage.drag(block.CenterPoint().x, y, block.CenterPoint().x, y); // selects it
        ASSERT_EQ(stage.pane.selectedSegment, 0);
        stage.moveTo(block.right - 2, y);
        EXPECT_EQ(stage.cursor(), "cursor_right_edge.png") << scale;
        // The block is about a fifth of the strip wide, so 600 pixels carry the mouse far past the
        // other edge. The dragged edge stops at the least width, and the other stays put.
        stage.drag(block.right - 2, y, block.right - 600, y);
        EXPECT_DOUBLE_EQ(stage.segment(kTone, 0).start, 0.4) << scale;
        EXPECT_NEAR(stage.segment(kTone, 0).end, 0.4 + least, 1e-12) << scale;

        stage.segment(kTone, 0).end = 0.6;
        // The end was just set back by hand, so the old rectangle no longer matches the block.
        block = stage.block(kTone, 0);
        stage.moveTo(block.left + 2, y);
        EXPECT_EQ(stage.cursor(), "cursor_left_edge.png") << scale;
        stage.drag(block.left + 2, y, block.left + 600, y);
        EXPECT_NEAR(stage.segment(kTone, 0).start, 0.6 - least, 1e-12) << scale;
        EXPECT_DOUBLE_EQ(stage.segment(kTone, 0).end, 0.6) << scale;
    }
}

// For a segment with a file the length comes from the trim points: (85 - 10) s of a 1200 s session
// is 0.0625. The segment starts out twice as long, and the move brings it to that length.
TEST(PaneTracks, AFileSegmentOnlyMovesAndKeepsItsTrimmedLength) {
    TracksStage stage;
    const int voice = TypeTrack::Voice;
    CSegment& file = stage.add(voice, 0.25, 0.375);
    file.fileDuration = 100;
    file.trimStart = 10;
    file.trimEnd = 85; // 75 s: 0.0625 of the session
    const int y = stage.rowMiddle(voice);
    const int x = stage.block(voice, 0).CenterPoint().x;
    stage.drag(x, y, x + 128, y);
    // 128 pixels are 0.125 of the strip, so the start goes from 0.25 to 0.375 and the end is the
    // start plus 0.0625.
    EXPECT_DOUBLE_EQ(file.start, 0.375);
    EXPECT_DOUBLE_EQ(file.end, 0.4375);
    const CRect block = stage.block(voice, 0);
    // Even one pixel inside either edge shows the move cursor, as such a segment has no edges to
    // drag.
    for (const int at : {block.left + 1, block.CenterPoint().x, block.right - 1}) {
        stage.moveTo(at, y);
        EXPECT_EQ(stage.cursor(), "cursor_move.png") << at;
    }
}

TEST(PaneTracks, MovingOverThePredecessorMakesAMatchingCrossFade) {
    TracksStage stage;
    CSegment& first = stage.add(kTone, 0.125, 0.375);
    CSegment& second = stage.add(kTone, 0.4375, 0.6875);
    const int y = stage.rowMiddle(kTone);
    const int x = stage.block(kTone, 1).CenterPoint().x;
    // One press selects the segment and moves it: 104 pixels left, 40 over the first.
    stage.drag(x, y, x - 104, y);
    EXPECT_EQ(stage.pane.selectedSegment, 1);
    // The gap is 0.0625, or 64 pixels, so 104 pixels to the left leave an overlap of 40. In
    // seconds that is 40 / 1024 x 1200 = 46.875, which becomes both the fade-out of the first and
    // the fade-in of the second.
    const double fortyPixels = 40 * kPixel * 1200;
    EXPECT_DOUBLE_EQ(second.start, 0.3359375);
    EXPECT_DOUBLE_EQ(second.fadeInSeconds, fortyPixels);
    EXPECT_DOUBLE_EQ(first.fadeOutSeconds, fortyPixels);
    // The first segment keeps its end at 0.375; only its fade changes.
    EXPECT_DOUBLE_EQ(first.end, second.start + fortyPixels / 1200);
    CRect previous, next;
    stage.pane.getOverlapRects(kTone, 1, previous, next);
    EXPECT_EQ(previous.Width(), 40);

    // Its neighbour bounds it: no further than the end of the first one's fade-in.
    stage.drag(x - 104, y, x - 900, y);
    // The remaining 796 pixels would take the start below 0, so the bound is what stops it.
    EXPECT_DOUBLE_EQ(second.start, first.start + first.fadeInSeconds / 1200);
}

TEST(PaneTracks, TheFreeFifthBesideABlockNeitherSelectsNorCreates) {
    TracksStage stage;
    stage.add(kTone, 0.25, 0.5);
    stage.add(TypeTrack::Noise, 0.25, 0.5);
    const int noise = TypeTrack::Noise;
    const CRect block = stage.block(kTone, 0);
    // Selects a segment on another row first, so that a wrong selection by the presses below would
    // show.
    stage.drag(stage.block(noise, 0).CenterPoint().x, stage.rowMiddle(noise),
               stage.block(noise, 0).CenterPoint().x, stage.rowMiddle(noise));
    ASSERT_EQ(stage.pane.selectedTrack, noise);
    const int before = stage.view.count(UWM_SESSION_CHANGED);
    // Five pixels above and below the block, in its own column, where a press might be taken for
    // the block or for empty space.
    for (const int y : {block.top - 5, block.bottom + 5}) {
        stage.drag(block.CenterPoint().x, y, block.CenterPoint().x, y);
        EXPECT_EQ(stage.segments(kTone).getCount(), 1) << y;
        EXPECT_EQ(stage.pane.selectedTrack, noise) << y;
        EXPECT_EQ(stage.pane.selectedSegment, 0) << y;
    }
    EXPECT_EQ(stage.view.count(UWM_SESSION_CHANGED), before);
}

TEST(PaneTracks, RowHeightAndHeaderWidthStayWithinTheirLimits) {
    for (const double scale : {1.0, 1.5}) {
        panetest::ScopedDisplayScale scaled(scale);
        TracksStage stage(900);
        COrvenDoc& doc = stage.session();
        const int h = doc.rowHeight;
        const int rowBottom = stage.pane.rows().rowBounds(0).bottom;
        stage.moveTo(600, rowBottom);
        EXPECT_EQ(stage.cursor(), std::to_string(IDC_SIZENS)) << scale;
        stage.press(600, rowBottom);
        stage.moveTo(600, rowBottom + 20);
        // The height grows by half of the distance the mouse has travelled.
        EXPECT_EQ(doc.rowHeight, h + 10) << scale;
        stage.moveTo(600, rowBottom + 800);
        // Limits are scaled and then cut to whole pixels: at 1.5 the range of 45 to 125 becomes 67
        // to 187.
        EXPECT_EQ(doc.rowHeight, static_cast<int>(125 * scale)) << scale;
        stage.moveTo(600, rowBottom - 800);
        EXPECT_EQ(doc.rowHeight, static_cast<int>(45 * scale)) << scale;
        stage.host.release();

        const int edge = stage.pane.leftRect.right;
        const int zone = scaledPixels(4);
        // The zone reaches equally far to both sides and includes its last pixel; the next loop
        // checks that one pixel further is outside.
        for (const int dx : {-zone, zone}) {
            stage.moveTo(edge + dx, 10);
            EXPECT_EQ(stage.cursor(), std::to_string(IDC_SIZEWE)) << scale << " " << dx;
        }
        for (const int dx : {-zone - 1, zone + 1}) {
            stage.moveTo(edge + dx, 10);
            EXPECT_NE(stage.cursor(), std::to_string(IDC_SIZEWE)) << scale << " " << dx;
        }
        stage.press(edge + 3, 10);
        EXPECT_FALSE(doc.showPlayhead);
        stage.moveTo(edge + 60, 10);
        // The width is the mouse position itself: the 3 pixels by which the press missed the edge
        // are not carried along.
        EXPECT_EQ(doc.headerWidth, edge + 60);
        EXPECT_GE(stage.view.count(UWM_REFRESH_PANES), 1);
        stage.moveTo(1200, 10);
        EXPECT_EQ(doc.headerWidth, static_cast<int>(330 * scale)) << scale;
        stage.moveTo(5, 10);
        EXPECT_EQ(doc.headerWidth, static_cast<int>(136 * scale)) << scale;
        stage.host.release();
        EXPECT_TRUE(doc.showPlayhead);

        // Fitting the rows after a new session: few tracks in a tall pane stay at 70.
        doc.tracks.removeTrack(0);
        stage.pane.resetSelection();
        // Six tracks would have 150 pixels each in a pane of 900, more than the 70 (105 at 1.5) at
        // which fitting stops.
        EXPECT_EQ(doc.rowHeight, static_cast<int>(70 * scale)) << scale;
        for (int i = 0; i < 30; ++i)
            doc.tracks.addTrack(-1, TypeTrack::Tone);
        stage.pane.resetSelection();
        // Now 36 tracks would get 25 pixels each, so the lower limit holds and the rows must
        // scroll.
        EXPECT_EQ(doc.rowHeight, static_cast<int>(45 * scale)) << scale;
    }
}

// The stage starts with the seven kinds in numeric order and rows of 65 pixels, so a kind equals
// its starting row and row n begins at n x 65.
struct HeaderDrop {
    const char* name;
    int from;
    int toY;                // pane y of the release
    std::vector<int> order; // the kinds from top to bottom afterwards
    // The track's index after the drop, which is also its selection.
    int selected;
    bool modified;
};

// The target row is counted before the dragged track is taken out. Dropping track 1 before row 4
// therefore leaves it at index 3, and dropping track 2 before row 3 changes nothing.
TEST(PaneTracks, DraggedHeadersDropBeforeTheRowUnderTheMouse) {
    const HeaderDrop cases[] = {
        {"onto row 4", 1, 4 * 65 + 30, {0, 2, 3, 1, 4, 5, 6}, 3, true},
        {"onto row 0", 3, 30, {3, 0, 1, 2, 4, 5, 6}, 0, true},
        {"below the last row: appended", 1, 7 * 65 + 30, {0, 2, 3, 4, 5, 6, 1}, 6, true},
        {"past that row: nothing", 1, 8 * 65 + 10, {0, 1, 2, 3, 4, 5, 6}, 1, false},
        {"its own row: nothing", 2, 2 * 65 + 50, {0, 1, 2, 3, 4, 5, 6}, 2, false},
        {"the next row is the same place", 2, 3 * 65 + 20, {0, 1, 2, 3, 4, 5, 6}, 2, false},
    };
    for (const HeaderDrop& c : cases) {
        TracksStage stage(600);
        COrvenDoc& doc = stage.session();
        // The segment the other panes show stays where it is while its track moves.
        const CSegment* shown = &stage.add(c.from, 0.5, 0.6);
        // Eight pixels below the row's top, where a press takes hold of the header.
        const CPoint label(150, c.from * 65 + 8);
        stage.press(label.x, label.y);
        EXPECT_EQ(stage.cursor(), "cursor_closed_hand.png") << c.name;
        EXPECT_EQ(stage.pane.selectedTrack, c.from);
        EXPECT_EQ(stage.pane.selectedSegment, -1);
        stage.moveTo(label.x, c.toY);
        // Drops what the press and the move sent, so that the single change message counted below
        // comes from the release, even if no track moved.
        stage.view.notes.clear();
        stage.host.release();
        std::vector<int> order;
        for (int i = 0; i < doc.tracks.getCount(); ++i)
            order.push_back(doc.tracks.getTrack(i).type);
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(stage.pane.selectedTrack, c.selected) << c.name;
        EXPECT_EQ(doc.isSessionModified(), c.modified) << c.name;
        EXPECT_EQ(stage.view.count(UWM_SESSION_CHANGED), 1) << c.name;
        EXPECT_EQ(stage.pane.dropTarget(), -1);
        EXPECT_EQ(shown->end, 0.6) << c.name;
        // The same address, not just equal contents: moving a track must not copy its segments, or
        // pointers held elsewhere would dangle.
        EXPECT_EQ(stage.segments(c.selected).getSegment(0), shown) << c.name;
    }
}

TEST(PaneTracks, ATrackDragScrollsTheRowsBeyondThePane) {
    // Twenty rows of 65 in 260 pixels: four visible, the last position shows 16 to 19.
    TracksStage stage(260, 20);
    stage.press(150, 8);
    stage.moveTo(150, 260 + 50); // half the reach below the pane
    // Ten ticks of 0.2 x 50 / 100 rows.
    stage.host.advance(10 * kTrackDragTimerMs);
    // Each tick scrolls 0.2 x 50 / 100 = 0.1 row, so ten make one row.
    EXPECT_NEAR(stage.pane.rows().firstRow(), 1.0, 1e-9);
    stage.moveTo(150, 260 + 500); // beyond the reach counts as the reach
    // At full reach a tick is 0.2 row; a hundred ticks would be 20 rows, but the last position is
    // 20 - 4 = 16.
    stage.host.advance(100 * kTrackDragTimerMs);
    EXPECT_NEAR(stage.pane.rows().firstRow(), 16.0, 1e-9) << "stops at the last rows";
    stage.moveTo(150, -100);
    // Full reach above the pane: five ticks of 0.2 take one row back.
    stage.host.advance(5 * kTrackDragTimerMs);
    EXPECT_NEAR(stage.pane.rows().firstRow(), 15.0, 1e-9);
    stage.moveTo(150, 200);
    // With row 15 at the top, y 200 falls in the fourth visible row (200 / 65 = 3.07), hence 15 +
    // 3 = 18.
    EXPECT_EQ(stage.pane.dropTarget(), 18);
    stage.host.release();
    // Dropped before row 18, the track from row 0 ends at 17, since its own removal moves the
    // others up.
    EXPECT_EQ(stage.session().tracks.getTrack(17).type, TypeTrack::Voice);
    EXPECT_EQ(stage.pane.selectedTrack, 17);
    // The timer went with the drag.
    stage.host.advance(10 * kTrackDragTimerMs);
    EXPECT_NEAR(stage.pane.rows().firstRow(), 15.0, 1e-9);
}

TEST(PaneTracks, HeaderButtonsAndLabels) {
    TracksStage stage;
    COrvenDoc& doc = stage.session();
    const int nature = TypeTrack::Nature;
    // The rectangles are relative to a row's top, so each press adds the row's offset.
    const CTrackHeaderMetrics& m = stage.pane.headerMetrics();
    const int top = nature * 65;
    stage.moveTo(m.mute.CenterPoint().x, top + m.mute.CenterPoint().y);
    EXPECT_EQ(stage.cursor(), "cursor_hand.png");
    stage.host.press();
    stage.host.release();
    EXPECT_TRUE(doc.tracks.getTrack(nature).mute);
    // The top left corner belongs to the button, as it does for any CRect hit test.
    stage.drag(m.solo.left, top + m.solo.top, m.solo.left, top + m.solo.top);
    EXPECT_TRUE(doc.tracks.getTrack(nature).solo);
    EXPECT_EQ(stage.view.count(UWM_TRACK_FLAGS_CHANGED), 2);
    stage.drag(m.dot.left + 1, top + m.dot.top + 1, m.dot.left + 1, top + m.dot.top + 1);
    ASSERT_EQ(stage.view.count(UWM_TRACK_COLOR), 1);
    // Searches the notes because the earlier clicks have left theirs in the list too.
    for (const auto& note : stage.view.notes) {
        if (note.message == UWM_TRACK_COLOR) {
            EXPECT_EQ(note.wParam, static_cast<WPARAM>(nature));
        }
    }
    // Between mute and solo nothing is hit: it is the header, so the track is dragged.
    stage.drag(21, top + 30, 21, top + 30);
    EXPECT_TRUE(doc.tracks.getTrack(nature).mute);
    EXPECT_EQ(stage.view.count(UWM_TRACK_FLAGS_CHANGED), 2);
    EXPECT_EQ(stage.pane.selectedTrack, nature);

    // Without a name of its own the track shows the name of its kind.
    EXPECT_EQ(stage.pane.headerLabel(nature), "Nature");
    doc.tracks.setTrackName(nature, "Rain");
    EXPECT_EQ(stage.pane.headerLabel(nature), "Rain");

    // While playing, a press on a header deselects everything and drags nothing.
    stage.add(kTone, 0.1, 0.2);
    stage.pane.selectedTrack = kTone;
    stage.pane.selectedSegment = 0;
    doc.isPlaying = true;
    stage.press(150, kTone * 65 + 8);
    EXPECT_EQ(stage.pane.selectedTrack, -1);
    EXPECT_EQ(stage.pane.selectedSegment, -1);
    EXPECT_FALSE(stage.pane.isDragging());
    stage.host.release();
    doc.isPlaying = false;
}

// Sizes and scroll positions that are ratios to the number of rows have nothing to divide by here;
// each call must still leave finite values and no selection.
TEST(PaneTracks, WithoutTracksNothingBecomesNaN) {
    TracksStage stage;
    COrvenDoc& doc = stage.session();
    doc.tracks.removeAll();
    stage.pane.updateRowScroll();
    stage.pane.resetSelection();
    stage.pane.scrollRows(-1);
    stage.pane.scrollRows(1);
    for (const CPoint p : {CPoint(600, 30), CPoint(150, 30), CPoint(200, 10), CPoint(600, 400)}) {
        stage.drag(p.x, p.y, p.x + 50, p.y + 5);
        EXPECT_EQ(stage.pane.selectedTrack, -1);
    }
    EXPECT_EQ(stage.pane.rows().position, 0.0);
    // Needs isnan, because a NaN compares unequal even to itself.
    EXPECT_FALSE(std::isnan(stage.pane.rowScrollBar().getPosition()));
    EXPECT_EQ(stage.pane.rows().rowAt(10), -1);
    stage.host.render(stage.view.m_hWnd);

    // The pane must recover as well: the first track added afterwards sits at the top, with no
    // leftover scroll offset.
    doc.tracks.addTrack(-1, TypeTrack::Music);
    stage.pane.updateRowScroll();
    stage.pane.ensureTrackVisible(0);
    const CTrackRows::Bounds row = stage.pane.rows().rowBounds(0);
    EXPECT_TRUE(row.visible);
    EXPECT_EQ(row.top, 0);
}

TEST(PaneTracks, EnsureTrackVisibleScrollsDownOnly) {
    TracksStage stage(260, 20);
    stage.pane.ensureTrackVisible(9);
    // Four rows fit, so row 9 becomes the last visible one when row 6 is first; likewise 19 gives
    // 16.
    EXPECT_NEAR(stage.pane.rows().firstRow(), 6.0, 1e-9);
    stage.pane.ensureTrackVisible(2);
    EXPECT_NEAR(stage.pane.rows().firstRow(), 6.0, 1e-9) << "a row above does not scroll";
    stage.pane.ensureTrackVisible(19);
    EXPECT_NEAR(stage.pane.rows().firstRow(), 16.0, 1e-9);
}

} // namespace
