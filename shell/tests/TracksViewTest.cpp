/*
 * Drives the tracks pane of a studio window through simulated mouse, wheel and key input, then
 * checks the session document, the row scrolling and the painted pixels. A small fixture maximizes
 * the window and turns pane coordinates into screen coordinates, so the tests can speak in rows
 * and points of the pane. Input goes through the host, while the results are read straight from
 * the document and the pane. A test that changes the track list directly in the document has to
 * call updateRowScroll before it sends more input.
 */
#include "Studio.h"

#include "core/engine/AudioMixer.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::window::kShift;

// The studio's window shown as the program shows it, with its tracks pane in reach.
struct TracksStudio {
    Studio studio;

    TracksStudio() {
        // The pump after the maximizing delivers what that queued, before a test reads any row or
        // header rectangle.
        studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
        studio.host.pump();
    }
    COrvenView& view() { return *studio.view; }
    CPaneTracks& pane() { return studio.view->tracksPane(); }
    COrvenDoc& session() { return studio.session(); }
    CPoint screen(int x, int y) {
        CPoint point(x, y);
        pane().ClientToScreen(&point);
        return point;
    }
    // A whole mouse gesture in pane coordinates. With two equal points it is a plain click, which
    // is how the tests select a segment and press the header buttons.
    void drag(CPoint from, CPoint to) {
        studio.host.moveTo(screen(from.x, from.y));
        studio.host.press();
        studio.host.moveTo(screen(to.x, to.y));
        studio.host.release();
    }
    // Asks for the bounds on each call, so the result fits the present scroll position and window
    // size. A value kept across a scroll would point at another row.
    int rowMiddle(int track) {
        const CTrackRows::Bounds b = pane().rows().rowBounds(track);
        return (b.top + b.bottom) / 2;
    }
    // False as soon as one of the six scroll and view values is infinite or not a number. A
    // division by a row count of zero would surface here.
    bool finiteView() {
        const COrvenDoc& doc = session();
        for (const double v : {pane().rows().position, doc.viewStart, doc.viewEnd, doc.zoom,
                               doc.cursorPosition, pane().rowScrollBar().getPosition()}) {
            if (!std::isfinite(v))
                return false;
        }
        return true;
    }
};

TEST(TracksViewTest, AHeaderDropKeepsTheShownSegmentAndMarksTheSession) {
    TracksStudio s;
    COrvenDoc& doc = s.session();
    const int tone = s.studio.trackOfKind(TypeTrack::Tone);
    const int noise = s.studio.trackOfKind(TypeTrack::Noise);
    // 300 to 600 seconds of the 1200 second session are the fractions 0.25 to 0.5, the form in
    // which segments keep their ends.
    s.studio.addTone(300, 600);
    // A click selects the segment; the properties pane shows it.
    const CRect block = s.pane().rows().segmentRect(0.25, 0.5, tone);
    s.drag(block.CenterPoint(), block.CenterPoint());
    CSegment* shown = s.view().propertiesPane().shownSegment();
    ASSERT_NE(shown, nullptr);
    // Cleared after the set-up, so that the flag checked below can come only from the drop.
    doc.clearModified();

    // The Tone header onto the row below Noise: it drops before that row.
    s.drag({100, s.rowMiddle(tone) - 20}, {100, s.rowMiddle(noise + 1)});
    // Taking Tone out moves Noise up by one. With Tone at 0 and Noise at 2, a drop before row 3
    // leaves Noise at 1 and Tone at 2.
    EXPECT_EQ(doc.tracks.getTrack(noise - 1).type, TypeTrack::Noise);
    EXPECT_EQ(doc.tracks.getTrack(noise).type, TypeTrack::Tone);
    EXPECT_EQ(s.pane().selectedTrack, noise);
    EXPECT_TRUE(doc.isSessionModified()) << "the order is stored: closing must ask";
    // The release told the view: the track alone is selected now.
    EXPECT_EQ(s.view().propertiesPane().shownSegment(), nullptr);
    // The segment object travels with its track: the pointer taken before the drop is still the
    // track's first segment.
    EXPECT_DOUBLE_EQ(shown->start, 0.25);
    EXPECT_EQ(doc.tracks.getTrack(noise).segments.getSegment(0), shown);

    doc.clearModified();
    s.drag({100, s.rowMiddle(noise) - 20}, {100, s.rowMiddle(noise) - 10});
    EXPECT_FALSE(doc.isSessionModified()) << "dropped on its own row";
}

TEST(TracksViewTest, MuteAndSoloMarkTheSessionAndReachARunningMixer) {
    TracksStudio s;
    Studio::useNullOutput(platform::audio::NullPacing::RealTime);
    COrvenDoc& doc = s.session();
    const int tone = s.studio.trackOfKind(TypeTrack::Tone);
    s.studio.addTone(0, 1200);
    doc.clearModified();
    s.studio.send(UWM_PLAY);
    ASSERT_TRUE(doc.isPlaying);
    CAudioMixer& mixer = s.studio.document->mixer;
    // Sums both channels as the mixer reports them now. The level follows a click only after a
    // delay, so it is polled with waitUntil and not read once.
    const auto loud = [&] {
        double left = 0, right = 0;
        mixer.getOutputLevel(left, right);
        return left + right > 0.01;
    };
    ASSERT_TRUE(Studio::waitUntil(loud));

    const CTrackHeaderMetrics& m = s.pane().headerMetrics();
    const int top = s.pane().rows().rowBounds(tone).top;
    // The button rectangles in the metrics count from the top of a row, so y needs the row's top
    // added and x does not.
    const CPoint mute(m.mute.CenterPoint().x, top + m.mute.CenterPoint().y);
    s.drag(mute, mute);
    EXPECT_TRUE(doc.tracks.getTrack(tone).mute);
    EXPECT_TRUE(doc.isSessionModified());
    // A stopped mixer would be silent too, so the running state is checked apart from the level.
    EXPECT_TRUE(doc.isPlaying);
    EXPECT_TRUE(Studio::waitUntil([&] { return !loud(); }));

    doc.clearModified();
    const CPoint solo(m.solo.CenterPoint().x, top + m.solo.CenterPoint().y);
    s.drag(solo, solo);
    EXPECT_TRUE(doc.tracks.getTrack(tone).solo);
    EXPECT_TRUE(doc.isSessionModified());
    EXPECT_TRUE(Studio::waitUntil(loud)) << "a muted solo track is heard";
}

TEST(TracksViewTest, ASessionWithoutTracksTakesInputAndANewTrackShows) {
    TracksStudio s;
    COrvenDoc& doc = s.session();
    // No segment has been added yet, so the default tracks are all empty and the list falls to
    // zero.
    doc.tracks.removeEmptyTracks();
    s.pane().updateRowScroll();
    s.pane().clearSelection();
    ASSERT_EQ(doc.tracks.getCount(), 0);

    CRect client;
    s.pane().GetClientRect(&client);
    for (const CPoint p : {CPoint(client.Width() / 2, 30), CPoint(60, 30), CPoint(60, 200)}) {
        s.drag(p, {p.x + 40, p.y + 10});
        EXPECT_EQ(s.pane().selectedTrack, -1);
        EXPECT_TRUE(s.finiteView());
    }
    s.studio.host.moveTo(s.screen(client.Width() / 2, 100));
    s.studio.host.wheel(-120);
    s.studio.host.wheel(240);
    for (const UINT key : {VK_UP, VK_DOWN}) {
        s.studio.host.modifiers = kShift;
        s.studio.host.key(key);
        s.studio.host.modifiers = 0;
    }
    EXPECT_TRUE(s.finiteView());
    EXPECT_EQ(s.pane().rows().position, 0.0);
    s.studio.host.render(s.studio.frame->m_hWnd);

    const int added = doc.tracks.addTrack(s.pane().selectedTrack, TypeTrack::Nature);
    s.pane().updateRowScroll();
    s.pane().ensureTrackVisible(added);
    EXPECT_TRUE(s.finiteView());
    EXPECT_TRUE(s.pane().rows().rowBounds(added).visible);
    // A drag along the empty row draws a segment, which shows that the pane works again after
    // having had no tracks.
    s.drag({client.Width() / 2, s.rowMiddle(added)},
           {client.Width() / 2 + 100, s.rowMiddle(added)});
    EXPECT_EQ(doc.tracks.getTrack(added).segments.getCount(), 1);
}

TEST(TracksViewTest, ZoomRepaintsTheWholeTracksPaneAndAHoverOnlyItsLine) {
    TracksStudio s;
    const int tone = s.studio.trackOfKind(TypeTrack::Tone);
    // The block covers 0.5 to 0.75 of the session, so the probe at 0.9 misses it. At zoom 4 around
    // the middle the strip shows 0.375 to 0.625, and 0.9 of the way along is 0.6, inside the
    // block.
    s.studio.addTone(600, 900);
    const CRect strip = s.pane().contentRect;
    const int y = s.rowMiddle(tone);
    // At 0.9 of the strip: empty at the whole session, inside the block at zoom 4 on the middle.
    const CPoint probe(strip.left + strip.Width() * 9 / 10, y);
    // Converts from pane to screen to frame, because the pixel is read from the frame's window.
    // The point is a copy, so the caller's stays in pane coordinates.
    const auto pixel = [&](CPoint at) {
        s.pane().ClientToScreen(&at);
        s.studio.frame->ScreenToClient(&at);
        return CColor::fromColorRef(s.studio.host.pixel(s.studio.frame->m_hWnd, at.x, at.y));
    };
    EXPECT_EQ(pixel(probe), CColor(60));
    // The mouse rests far from the probe, so the hover line cannot be what changes the probe's
    // pixel.
    s.studio.host.moveTo(s.screen(strip.left + 10, y));
    s.studio.host.key(VK_ADD);
    s.studio.host.key(VK_ADD);
    ASSERT_EQ(s.session().zoom, 4.0);
    EXPECT_NE(pixel(probe), CColor(60)) << "the block under the probe after the zoom";
    // The hover line moves with the mouse and leaves the row's fill behind it.
    const CPoint first(strip.left + 100, y), second(strip.left + 140, y);
    s.studio.host.moveTo(s.screen(first.x, first.y));
    EXPECT_EQ(pixel(first), CColor(180));
    s.studio.host.moveTo(s.screen(second.x, second.y));
    EXPECT_EQ(pixel(second), CColor(180));
    EXPECT_EQ(pixel(first), CColor(60));
}

TEST(TracksViewTest, TheWheelAndShiftArrowsScrollTheRows) {
    TracksStudio s;
    COrvenDoc& doc = s.session();
    for (int i = 0; i < 30; ++i)
        doc.tracks.addTrack(-1, TypeTrack::Tone);
    s.pane().updateRowScroll();
    CRect client;
    s.pane().GetClientRect(&client);
    s.studio.host.moveTo(s.screen(client.Width() / 2, 100));
    // A wheel turn of 120 is one row and a negative turn goes down, so -240 leads to row 2. The
    // shifted arrows move one row each: down to 3, then twice up to 1.
    s.studio.host.wheel(-240);
    EXPECT_NEAR(s.pane().rows().firstRow(), 2.0, 1e-9);
    s.studio.host.modifiers = kShift;
    s.studio.host.key(VK_DOWN);
    EXPECT_NEAR(s.pane().rows().firstRow(), 3.0, 1e-9);
    s.studio.host.key(VK_UP);
    s.studio.host.key(VK_UP);
    s.studio.host.modifiers = 0;
    EXPECT_NEAR(s.pane().rows().firstRow(), 1.0, 1e-9);
    // Five rows up from row 1 would be row -4; the scroll position stops at 0.
    s.studio.host.wheel(600);
    EXPECT_EQ(s.pane().rows().firstRow(), 0.0);
}

} // namespace
