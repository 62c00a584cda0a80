// The tracks pane on a playback tick: it repaints only the play head's old and new
// columns, and what it shows then is what a repaint of the whole pane shows.

#include "shell/panes/tests/TracksStage.h"

#include "core/engine/AudioMixer.h"
#include "core/model/SegmentTone.h"
#include "platform/audio/AudioDevices.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using panetest::TracksStage;

constexpr int kPaneTracksTickHeight = 520;
constexpr int kPaneTracksTickWidth = TracksStage::kStripLeft + TracksStage::kStrip + 20;

TEST(PaneTracksTick, PlayheadMoveRects) {
    struct Case {
        const char* what;
        int shown, now;
        std::vector<CRect> rects;
    };
    const Case cases[] = {
        {"no line before or after", -1, -1, {}},
        {"the line appears", -1, 300, {CRect(299, 0, 302, kPaneTracksTickHeight)}},
        {"the line goes", 300, -1, {CRect(299, 0, 302, kPaneTracksTickHeight)}},
        {"the line stays", 300, 300, {}},
        {"the line moves",
         300,
         310,
         {CRect(299, 0, 302, kPaneTracksTickHeight), CRect(309, 0, 312, kPaneTracksTickHeight)}},
        {"the line moves back",
         310,
         300,
         {CRect(309, 0, 312, kPaneTracksTickHeight), CRect(299, 0, 302, kPaneTracksTickHeight)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAppPane::playheadMoveRects(c.shown, c.now, kPaneTracksTickHeight), c.rects)
            << c.what;
}

// Blocks with names, fades, a volume line and a curve, a selected one, a cross-fade: what
// the play head crosses on its way.
void arrange(TracksStage& stage) {
    CSegment& a = stage.add(TypeTrack::Tone, 0.1, 0.4);
    a.name = "Carrier";
    a.fadeInSeconds = a.fadeOutSeconds = 30.0;
    CSegment& b = stage.add(TypeTrack::Tone, 0.35, 0.7);
    b.name = "Second";
    b.fadeInSeconds = (0.4 - 0.35) * 1200;
    CSegment& c = stage.add(TypeTrack::Noise, 0.2, 0.6);
    c.name = "Pink";
    c.volume.setMode(TypePropertyMode::Graph);
    for (int p = 0; p < 20; ++p)
        c.volume.graph().insertPoint({p / 19.0, 0.2 + 0.6 * (p % 2)});
    CSegment& d = stage.add(TypeTrack::Nature, 0.45, 0.99);
    d.name = "Rain";
    d.volume.setValue(60);
    stage.pane.selectedTrack = TypeTrack::Noise;
    stage.pane.selectedSegment = 0;
}

// The mixer after a run from a fraction of the session reports exactly that position,
// so the play head stands still between the two paints that are compared.
struct StoppedMixer {
    CTracks tracks;
    CAudioMixer& mixer;

    explicit StoppedMixer(CAudioMixer& playback) : mixer(playback) {
        const int track = tracks.addTrack(-1, TypeTrack::Tone);
        std::unique_ptr<CSegment> tone = CSegments::createSegment(TypeTrack::Tone);
        tone->start = 0.0;
        tone->end = 1.0;
        tracks.getTrack(track).segments.insertSegment(std::move(tone));
    }
    bool standAt(double fraction) {
        CMixerStartParams params;
        params.tracks = &tracks;
        params.sessionLength = 1200;
        params.startFraction = fraction;
        if (!mixer.startPlayback(params))
            return false;
        mixer.stopPlayback();
        return true;
    }
};

std::vector<std::uint32_t> paneSurface(TracksStage& stage) {
    std::vector<std::uint32_t> pixels = stage.host.pixels(stage.view.m_hWnd);
    EXPECT_EQ(pixels.size(),
              static_cast<std::size_t>(kPaneTracksTickWidth) * kPaneTracksTickHeight);
    return pixels;
}

struct Difference {
    int pixels = 0;      // that differ outside the spared rectangle
    int largestStep = 0; // of a colour channel inside it
};

// Cairo cuts a stroke at the clip and its anti-aliasing may then differ by a few levels: the
// volume curve's block is compared with that allowance, every other pixel exactly.
Difference compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                   const CRect& spared) {
    Difference d;
    if (a.size() != b.size()) {
        d.pixels = -1;
        return d;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const CPoint at(static_cast<int>(i) % kPaneTracksTickWidth,
                        static_cast<int>(i) / kPaneTracksTickWidth);
        if (!spared.PtInRect(at)) {
            ++d.pixels;
            continue;
        }
        for (int shift : {0, 8, 16}) {
            const int step = std::abs(static_cast<int>((a[i] >> shift) & 0xff) -
                                      static_cast<int>((b[i] >> shift) & 0xff));
            d.largestStep = std::max(d.largestStep, step);
        }
    }
    return d;
}

CRect column(int x) {
    return CRect(x - 1, 0, x + 2, kPaneTracksTickHeight);
}

// The middle of the strip's column k, clear of rounding at the column's edges.
double atColumn(int k) {
    return (k + 0.5) / TracksStage::kStrip;
}

TEST(PaneTracksTick, RepaintsOnlyThePlayheadAsAWholeRepaintWould) {
    platform::audio::setNullPacing(platform::audio::NullPacing::RealTime);
    ASSERT_TRUE(platform::audio::initOutput(0, 44100));
    {
        TracksStage stage(kPaneTracksTickHeight);
        arrange(stage);
        COrvenDoc& doc = stage.session();
        StoppedMixer playing(stage.document.mixer);
        // Below the last row: the mouse there repaints nothing of the rows or headers.
        const CPoint rest(1100, kPaneTracksTickHeight - 15);
        stage.moveTo(rest.x, rest.y);
        ASSERT_TRUE(playing.standAt(atColumn(256)));
        doc.isPlaying = true;
        stage.pane.Invalidate(FALSE);
        paneSurface(stage);
        ASSERT_EQ(stage.pane.shownPlayheadX(), 456);

        // Each step: where the mixer stands, whether the mouse crossed a header before the
        // tick (a part repaint while the mixer moved on), the line's column after the tick
        // and the rectangles the tick invalidated.
        struct Step {
            const char* what;
            double fraction;
            bool headerHover;
            int x;
            std::vector<CRect> rects;
        };
        const int mid = stage.rowMiddle(TypeTrack::Voice);
        CRect curveBlock = stage.block(TypeTrack::Noise, 0);
        curveBlock.InflateRect(2, 2);
        const Step steps[] = {
            {"moves on by 5 columns", atColumn(261), false, 461, {column(456), column(461)}},
            {"stays", atColumn(261) + 0.2 / 1024, false, 461, {}},
            {"moves by one column",
             atColumn(262),
             false,
             462,
             {CRect(460, 0, 464, kPaneTracksTickHeight)}},
            {"jumps over blocks", atColumn(512), false, 712, {column(462), column(712)}},
            {"a header repaint in between", atColumn(768), true, 968, {column(712), column(968)}},
            {"near the end", atColumn(1000), false, 1200, {column(968), column(1200)}},
        };
        for (const Step& step : steps) {
            ASSERT_TRUE(playing.standAt(step.fraction)) << step.what;
            if (step.headerHover) {
                stage.moveTo(100, mid);
                paneSurface(stage);
                stage.moveTo(rest.x, rest.y);
                paneSurface(stage);
            }
            ASSERT_FALSE(platform::window::hasInvalidArea(stage.view.m_hWnd)) << step.what;
            stage.pane.playbackTick();
            EXPECT_EQ(platform::window::invalidRects(stage.view.m_hWnd), step.rects) << step.what;
            const std::vector<std::uint32_t> ticked = paneSurface(stage);
            EXPECT_EQ(stage.pane.shownPlayheadX(), step.x) << step.what;
            stage.pane.Invalidate(FALSE);
            const std::vector<std::uint32_t> whole = paneSurface(stage);
            EXPECT_EQ(stage.pane.shownPlayheadX(), step.x) << step.what;
            const Difference d = compare(ticked, whole, curveBlock);
            EXPECT_EQ(d.pixels, 0) << step.what;
            EXPECT_LE(d.largestStep, 8) << step.what;
            EXPECT_EQ(stage.pixel(step.x, mid), CColor(180)) << step.what;
        }

        // A change of the view since the last paint repaints the whole pane.
        doc.zoom = 2;
        doc.viewEnd = 0.5;
        stage.pane.playbackTick();
        EXPECT_EQ(platform::window::invalidRects(stage.view.m_hWnd),
                  std::vector<CRect>{CRect(0, 0, kPaneTracksTickWidth, kPaneTracksTickHeight)});
        doc.isPlaying = false;
    }
    platform::audio::freeOutput();
}

} // namespace
