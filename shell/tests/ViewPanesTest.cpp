/*
 * Drives the whole view with keys, mouse, messages and timer ticks on a test host, and checks the
 * selection, zoom, layout, panels and meters that result. PanelStudio puts test panels into the
 * properties pane; a test selects by setting the tracks pane's fields and then sending
 * UWM_SESSION_CHANGED. PlayingStudio adds a null audio output that runs in real time and reads the
 * meters from the rendered frame. The mixer runs by itself there, while the view's playback ticks
 * come from the test through advance.
 */
#include "Studio.h"

#include "core/engine/AudioMixer.h"
#include "shell/panes/tests/TestPanels.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace {

using platform::window::kControl;
using platform::window::kShift;

// The studio with test panels in its properties pane, its window shown as the program
// shows it.
struct PanelStudio {
    // Must stay above studio: the initializer of studio calls services(), whose function hands
    // this set to the view's panels, and the set must also outlive them.
    panetest::TestPanelSet panels;
    Studio studio{true, services()};

    PanelStudio() {
        studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
        // Handles what showing the window has queued, so that the panes are laid out before a test
        // measures or clicks them.
        studio.host.pump();
    }

    CViewServices services() {
        CViewServices s;
        // The function keeps this, so a PanelStudio has to stay at the address where it was built.
        s.propertyPanels = [this] { return panetest::testPanels(panels); };
        return s;
    }
    COrvenView& view() { return *studio.view; }
    COrvenDoc& session() { return studio.session(); }
    CPoint screenOf(CWnd& pane, CPoint client) {
        pane.ClientToScreen(&client);
        return client;
    }
    // Setting the two fields tells nobody; the message makes the view and the properties pane take
    // up the new selection.
    void select(int track, int segment) {
        view().tracksPane().selectedTrack = track;
        view().tracksPane().selectedSegment = segment;
        studio.send(UWM_SESSION_CHANGED);
    }
    std::pair<int, int> selection() {
        return {view().tracksPane().selectedTrack, view().tracksPane().selectedSegment};
    }
    void key(UINT virtualKey, unsigned modifiers = 0) {
        // The modifiers hold for this one key and are cleared after it, so a later plain key is
        // not read as a shortcut with Ctrl or Shift.
        studio.host.modifiers = modifiers;
        studio.host.key(virtualKey);
        studio.host.modifiers = 0;
    }
    // A segment on the first track of a kind, from start to end seconds.
    void addSegment(int kind, double start, double end) {
        std::unique_ptr<CSegment> made = CSegments::createSegment(kind);
        // Bounds are stored as fractions of the session length: 30 s in a session of 1200 s is
        // 0.025. A later change of the length would move the segment in seconds.
        made->start = start / session().length;
        made->end = end / session().length;
        session().tracks.getTrack(studio.trackOfKind(kind)).segments.insertSegment(std::move(made));
    }
};

TEST(ViewPanesTest, CtrlArrowsMoveTheSelectionBetweenSegmentsPassingEmptyTracks) {
    PanelStudio s;
    // Voice: two segments; Music: none; Nature: one; External Audio: one.
    s.addSegment(TypeTrack::Voice, 10, 20);
    s.addSegment(TypeTrack::Voice, 30, 40);
    s.addSegment(TypeTrack::Nature, 50, 60);
    s.addSegment(TypeTrack::ExternalAudio, 70, 80);
    const int voice = s.studio.trackOfKind(TypeTrack::Voice);
    const int nature = s.studio.trackOfKind(TypeTrack::Nature);
    const int external = s.studio.trackOfKind(TypeTrack::ExternalAudio);

    Studio::Box box;
    s.studio.answer(0, &box);
    // With nothing selected there is no segment to start from, so the key brings up a message and
    // does not pick one.
    s.key(VK_DOWN, kControl);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Segments");
    EXPECT_EQ(box.text, "Please select a segment.");

    s.select(voice, 0);
    struct Step {
        UINT key;
        std::pair<int, int> selection;
        double cursorSeconds;
    };
    // Each step starts from the selection the one before it left. Left and Right stay within the
    // track and stop at its ends; Up and Down go to the nearest track that has segments, so Down
    // from voice 0 passes the empty music track and lands on nature 0. The repeated keys show that
    // nothing wraps round.
    const Step steps[] = {
        {VK_RIGHT, {voice, 1}, 30},   {VK_RIGHT, {voice, 1}, 30}, // the last keeps it
        {VK_LEFT, {voice, 0}, 10},    {VK_LEFT, {voice, 0}, 10},    {VK_DOWN, {nature, 0}, 50},
        {VK_DOWN, {external, 0}, 70}, {VK_DOWN, {external, 0}, 70}, {VK_UP, {nature, 0}, 50},
        {VK_UP, {voice, 0}, 10},      {VK_UP, {voice, 0}, 10},
    };
    for (const Step& step : steps) {
        s.key(step.key, kControl);
        EXPECT_EQ(s.selection(), step.selection) << step.key;
        // The cursor goes to the start of the selected segment. It is a fraction of the 1200 s
        // session, so 0.025 reads as 30 s.
        EXPECT_NEAR(s.session().cursorPosition * 1200, step.cursorSeconds, 1e-9);
        // The properties pane shows the selected segment with its kind's panel.
        const int kind = s.session().tracks.getTrack(step.selection.first).type;
        EXPECT_EQ(s.panels.visible(), (std::vector<std::string>{getTrackTypeName(kind), "header"}));
        EXPECT_EQ(s.view().propertiesPane().shownSegment(),
                  s.view().tracksPane().getSelectedSegment());
    }
}

TEST(ViewPanesTest, PanesAskTheViewForTheSelection) {
    PanelStudio s;
    s.addSegment(TypeTrack::Nature, 50, 60);
    s.addSegment(TypeTrack::Nature, 70, 80);
    const int nature = s.studio.trackOfKind(TypeTrack::Nature);
    // Values that the answers must overwrite.
    int track = -2, index = -2;
    const std::unique_ptr<CSegment> stale = CSegments::createSegment(TypeTrack::Tone);
    CSegment* segment = stale.get();
    // Each message carries the address of a variable in WPARAM and the answer is written there, so
    // the variable's type has to fit the message: an int for the track and the index, a segment
    // pointer for the last.
    const auto ask = [&] {
        s.studio.send(UWM_GET_SELECTED_TRACK, reinterpret_cast<WPARAM>(&track));
        s.studio.send(UWM_GET_SELECTED_SEGMENT_INDEX, reinterpret_cast<WPARAM>(&index));
        s.studio.send(UWM_GET_SELECTED_SEGMENT, reinterpret_cast<WPARAM>(&segment));
    };
    // With nothing selected the answers are -1, -1 and null, not values left as they were.
    ask();
    EXPECT_EQ(track, -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(segment, nullptr);
    s.select(nature, 1);
    ask();
    EXPECT_EQ(track, nature);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(segment, s.session().tracks.getTrack(nature).segments.getSegment(1));
}

TEST(ViewPanesTest, ANewSessionResetsTheSelectionTheWindowAndThePanels) {
    PanelStudio s;
    COrvenDoc& doc = s.session();
    s.studio.addTone(100, 200);
    s.select(s.studio.trackOfKind(TypeTrack::Tone), 0);
    s.key(VK_ADD);
    s.key(VK_ADD);
    // Each press of the plus key doubles the zoom, 1 to 2 to 4. This and the next check make sure
    // there is something for the new session to reset.
    ASSERT_EQ(doc.zoom, 4.0);
    ASSERT_FALSE(s.panels.visible().empty());
    s.studio.document->OnNewDocument();
    EXPECT_EQ(s.selection(), std::make_pair(-1, -1));
    EXPECT_TRUE(s.panels.visible().empty());
    EXPECT_EQ(s.view().propertiesPane().shownSegment(), nullptr);
    EXPECT_EQ(doc.zoom, 1.0);
    EXPECT_EQ(doc.viewStart, 0.0);
    EXPECT_EQ(doc.viewEnd, 1.0);
    // The reset's own zoom does not count as a change of the new session.
    EXPECT_FALSE(doc.isSessionModified());
}

TEST(ViewPanesTest, KeysWaitWhileATrackDragRunsAndGWhilePlaying) {
    PanelStudio s;
    COrvenDoc& doc = s.session();
    s.studio.addTone(0, 1200);
    s.key(VK_ADD);
    ASSERT_EQ(doc.zoom, 2.0);
    CRect tracks;
    s.view().tracksPane().GetWindowRect(&tracks);
    s.studio.host.moveTo(tracks.CenterPoint());
    // The button stays down until release() below, so the keys in between arrive during the drag.
    s.studio.host.press();
    ASSERT_TRUE(s.view().tracksPane().isDragging());
    for (UINT key : {UINT('F'), VK_ADD, VK_SUBTRACT, UINT('P')})
        s.key(key);
    s.key(VK_RIGHT, kShift);
    EXPECT_EQ(doc.zoom, 2.0);
    // At zoom 2 the window is half the session, here 0.25 to 0.75. Shift+Right would have moved
    // this start if it had not been held back.
    EXPECT_EQ(doc.viewStart, 0.25);
    EXPECT_FALSE(doc.isPlaying);
    // G waits only for playback.
    s.key('G');
    EXPECT_FALSE(s.view().paneLayout().graphPaneShown);
    // The second G shows the pane again, so the part on playback starts with it visible.
    s.key('G');
    s.studio.host.release();

    s.key('P');
    ASSERT_TRUE(doc.isPlaying);
    s.key('G');
    // G was refused during playback: had it worked, the pane would be hidden now.
    EXPECT_TRUE(s.view().paneLayout().graphPaneShown);
    s.key('S');
    EXPECT_FALSE(doc.isPlaying);
    s.key('G');
    EXPECT_FALSE(s.view().paneLayout().graphPaneShown);
    CRect graph;
    s.view().graphPane().GetWindowRect(&graph);
    // A hidden curve pane is squeezed to no height, so its place goes to the other panes.
    EXPECT_EQ(graph.Height(), 0);
    s.key('G');
    EXPECT_TRUE(s.view().paneLayout().graphPaneShown);
    // Zoom and scroll mark the session; the window stays whole.
    s.key('F');
    EXPECT_EQ(doc.zoom, 1.0);
    EXPECT_TRUE(doc.isSessionModified());
}

TEST(ViewPanesTest, CtrlWheelZoomsOnlyOverATimeStripAndPartsOfANotchAddUp) {
    PanelStudio s;
    COrvenDoc& doc = s.session();
    CRect properties;
    s.view().propertiesPane().GetWindowRect(&properties);
    s.studio.host.moveTo(properties.CenterPoint());
    s.studio.host.modifiers = kControl;
    s.studio.host.wheel(120);
    EXPECT_EQ(doc.zoom, 1.0);
    // A hover position of -1 means that the mouse is over no time strip; the wheel then has no
    // point to zoom about and does nothing.
    EXPECT_EQ(doc.hoverPosition, -1.0);

    CRect tracks;
    s.view().tracksPane().GetWindowRect(&tracks);
    s.studio.host.moveTo(tracks.CenterPoint());
    ASSERT_NE(doc.hoverPosition, -1.0);
    // A full notch is 120. Three turns of 30 make 90 and change nothing yet; the fourth completes
    // the notch and gives one zoom step, from 1 to 1.1111. The parts must be kept between wheel
    // messages for this.
    for (int i = 0; i < 3; ++i)
        s.studio.host.wheel(30);
    EXPECT_EQ(doc.zoom, 1.0);
    s.studio.host.wheel(30);
    EXPECT_DOUBLE_EQ(doc.zoom, 1.1111);
    s.studio.host.modifiers = 0;
    EXPECT_TRUE(doc.isSessionModified());
}

TEST(ViewPanesTest, SplittersResizeTheRegionsAndAReleaseOutsideEndsTheDrag) {
    PanelStudio s;
    COrvenView& view = s.view();
    CRect client;
    view.GetClientRect(&client);
    CRect bar;
    view.propertiesSplitter().GetWindowRect(&bar);
    s.studio.host.moveTo(bar.CenterPoint());
    s.studio.host.press();
    // The properties pane lies to the right of its bar, so a drag to x = 5 asks for almost the
    // full width. It is held at 33 percent of the client, cut to whole pixels: 1000 would give
    // 330.
    s.studio.host.moveTo(s.screenOf(view, {5, client.Height() / 2}));
    const int third = static_cast<int>(client.Width() * 0.33);
    EXPECT_EQ(view.paneLayout().propertiesWidth, third);
    CRect properties;
    view.propertiesPane().GetWindowRect(&properties);
    EXPECT_EQ(properties.Width(), third);
    view.propertiesSplitter().GetWindowRect(&bar);
    EXPECT_EQ(bar.right, properties.left);
    // Released over the tracks, far from the bar: the drag ends there.
    s.studio.host.release();
    EXPECT_FALSE(view.propertiesSplitter().isDragging());
    // With the drag over, moving the mouse to the right edge must leave the width alone.
    s.studio.host.moveTo(s.screenOf(view, {client.Width() - 2, client.Height() / 2}));
    EXPECT_EQ(view.paneLayout().propertiesWidth, third);

    // The curve splitter up to half the client, then down to the least height.
    view.graphSplitter().GetWindowRect(&bar);
    s.studio.host.moveTo(bar.CenterPoint());
    s.studio.host.press();
    // The curve pane grows as its bar goes up. Row 0 asks for more than half the client height and
    // gets half; the next move, in the same drag, asks for almost nothing and gets 120.
    s.studio.host.moveTo(s.screenOf(view, {100, 0}));
    EXPECT_EQ(view.paneLayout().graphPaneHeight, static_cast<int>(client.Height() * 0.5));
    s.studio.host.moveTo(s.screenOf(view, {100, client.Height() - 1}));
    EXPECT_EQ(view.paneLayout().graphPaneHeight, 120);
    s.studio.host.release();
    CRect graph;
    view.graphPane().GetWindowRect(&graph);
    EXPECT_EQ(graph.Height(), 120);
}

TEST(ViewPanesTest, TrackHeaderActionsThroughTheView) {
    PanelStudio s;
    const int tone = s.studio.trackOfKind(TypeTrack::Tone);
    CPaneTracks& tracks = s.view().tracksPane();
    struct Case {
        int action;
        bool mute, solo;
    };
    // The cases act on one track in turn, so each row gives the state after all actions so far: 0
    // turns mute on, 1 turns solo on, and 2 and 7 leave both as they are.
    for (const Case& c :
         {Case{0, true, false}, Case{1, true, true}, Case{2, true, true}, Case{7, true, true}}) {
        tracks.onTrackHeaderAction(c.action, tone);
        const CTrack& track = s.session().tracks.getTrack(tone);
        EXPECT_EQ(track.mute, c.mute) << c.action;
        EXPECT_EQ(track.solo, c.solo) << c.action;
    }
}

// Paints a mark where a pane lies; it survives only when that pane does not repaint.
void mark(cairo_surface_t* surface, CPoint at) {
    cairo_t* cr = cairo_create(surface);
    // Full red and blue without green, on whole pixel bounds, so the pixel reads back as exactly
    // (255, 0, 255).
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_rectangle(cr, at.x, at.y, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The flush brings the drawing into the image's bytes, which pixelOf reads directly, past
    // cairo.
    cairo_surface_flush(surface);
    cairo_surface_mark_dirty(surface);
}

CColor pixelOf(cairo_surface_t* surface, int x, int y) {
    // Rows are found by the stride, since cairo may pad them. The surface must be an image with
    // 32-bit pixels, and x and y must lie inside it, as nothing here checks them.
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    // The pixel is one number with red above green above blue: 0xFFFF00FF gives 255, 0, 255.
    const auto value = reinterpret_cast<const std::uint32_t*>(row)[x];
    return CColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Pixels of the theme's orange family (the accent and the meters' shades) in a rectangle.
int orangeIn(cairo_surface_t* surface, const CRect& rect) {
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const CColor c = pixelOf(surface, x, y);
            // The condition adds 1 or 0. The test's magenta mark has no green and too much blue,
            // so it is not counted.
            count += c.red >= 200 && c.green >= 70 && c.green <= 200 && c.blue <= 110;
        }
    }
    return count;
}

struct PlayingStudio : PanelStudio {
    PlayingStudio() {
        // The null output follows the clock, so the position advances as in real playback and a
        // test can wait for it. It has to be chosen before playback starts.
        Studio::useNullOutput(platform::audio::NullPacing::RealTime);
        top = studio.frame->m_hWnd;
    }
    // Gives a pane's rectangle in the frame's client coordinates, the ones used for pixels in the
    // rendered surface.
    CRect inFrame(CWnd& pane) {
        CRect rect;
        pane.GetWindowRect(&rect);
        studio.frame->ScreenToClient(&rect);
        return rect;
    }
    CPoint centreOf(CWnd& pane) { return inFrame(pane).CenterPoint(); }
    int meterOrange() {
        // Rendering comes first, so the count is of the meters as they are now and not as last
        // painted.
        cairo_surface_t* surface = studio.host.render(top);
        return orangeIn(surface, inFrame(view().controlbar().levelMeter())) +
               orangeIn(surface, inFrame(view().controlbar().soundMeter()));
    }
    std::string readout() {
        std::string main, fraction;
        view().controlbar().status().readoutTexts(main, fraction);
        return main + fraction;
    }
    HWND top = nullptr;
};

TEST(ViewPanesTest, PlaybackLocksTheToolbarAndPanelsAndLightsTheMeters) {
    PlayingStudio s;
    COrvenDoc& doc = s.session();
    s.studio.addTone(0, 1200);
    s.select(s.studio.trackOfKind(TypeTrack::Tone), 0);
    panetest::TestPanel* tonePanel = s.panels.kinds[TypeTrack::Tone];
    ASSERT_TRUE(tonePanel->IsWindowVisible());
    EXPECT_TRUE(s.view().toolbar().IsWindowEnabled());
    EXPECT_EQ(s.meterOrange(), 0);

    s.studio.send(UWM_PLAY);
    ASSERT_TRUE(doc.isPlaying);
    EXPECT_FALSE(s.view().toolbar().IsWindowEnabled());
    for (panetest::TestPanel* panel :
         {s.panels.header, tonePanel, s.panels.effects, s.panels.brainwaves, s.panels.bilateral})
        EXPECT_FALSE(panel->buttonsEnabled()) << panel->name;
    // The mixer needs real time to get past half a second, so there is sound to show when the next
    // tick updates the readout and the meters.
    ASSERT_TRUE(
        Studio::waitUntil([&] { return s.studio.document->mixer.getPlaybackPosition() > 0.5; }));
    s.studio.host.advance(kPlaybackTimerMs);
    // Whole seconds while playing, no milliseconds.
    EXPECT_EQ(s.readout(), "00:00:00");
    EXPECT_GT(s.meterOrange(), 20);

    // Over ten ticks the toolbar and the properties pane keep what they showed, and so does
    // the tracks pane away from its play head (near the strip's start); the meters repaint.
    const CPoint inToolbar = s.centreOf(s.view().toolbar());
    const CPoint inPanel = s.centreOf(*tonePanel);
    const CPoint inTracks = s.centreOf(s.view().tracksPane());
    const CPoint inMeter = s.centreOf(s.view().controlbar().levelMeter());
    const CColor magenta(255, 0, 255);
    for (int tick = 0; tick < 10; ++tick) {
        // Rendering before marking finishes any repaint still due. Otherwise that repaint would
        // wipe the marks and look like one caused by the tick. After the tick, a mark that is
        // still there means its pane was not painted.
        cairo_surface_t* surface = s.studio.host.render(s.top);
        for (const CPoint at : {inToolbar, inPanel, inTracks, inMeter})
            mark(surface, at);
        s.studio.host.advance(kPlaybackTimerMs);
        ASSERT_TRUE(doc.isPlaying) << tick;
        surface = s.studio.host.render(s.top);
        EXPECT_EQ(pixelOf(surface, inToolbar.x, inToolbar.y), magenta) << tick;
        EXPECT_EQ(pixelOf(surface, inPanel.x, inPanel.y), magenta) << tick;
        EXPECT_EQ(pixelOf(surface, inTracks.x, inTracks.y), magenta) << tick;
        EXPECT_NE(pixelOf(surface, inMeter.x, inMeter.y), magenta) << tick;
    }

    for (UINT end : {UINT(UWM_STOP), UINT(UWM_PAUSE)}) {
        // Stop comes while the first playback still runs. It ends that playback, so the round for
        // pause has to start a new one.
        if (!doc.isPlaying)
            s.studio.send(UWM_PLAY);
        ASSERT_TRUE(doc.isPlaying);
        s.studio.send(end);
        EXPECT_FALSE(doc.isPlaying);
        EXPECT_TRUE(s.view().toolbar().IsWindowEnabled()) << end;
        EXPECT_EQ(s.meterOrange(), 0) << end;
        for (panetest::TestPanel* panel : {s.panels.header, tonePanel, s.panels.bilateral})
            EXPECT_TRUE(panel->buttonsEnabled()) << panel->name;
    }
}

TEST(ViewPanesTest, TheEndOfTheSessionUnlocksTheToolbarAndEmptiesTheMeters) {
    PlayingStudio s;
    COrvenDoc& doc = s.session();
    s.studio.addTone(0, 1);
    s.studio.send(UWM_PLAY);
    ASSERT_TRUE(doc.isPlaying);
    // The short tone runs out and the mixer stops by itself, with no stop message sent. The tick
    // that follows lets the view find this out and do what it does on a stop.
    ASSERT_TRUE(Studio::waitUntil([&] { return !s.studio.document->mixer.isRunning(); }));
    s.studio.host.advance(kPlaybackTimerMs);
    EXPECT_FALSE(doc.isPlaying);
    EXPECT_TRUE(s.view().toolbar().IsWindowEnabled());
    EXPECT_EQ(s.meterOrange(), 0);
    // Without playback the readout is empty, not a row of zeros.
    EXPECT_EQ(s.readout(), "");
}

} // namespace
