// The view's background-video messages on the test host: the video window's place on the
// monitors, the video's information, dropping it, and the session menu's video commands.
#include "FakeVideo.h"
#include "Studio.h"
#include "VideoStudio.h"

#include "shell/StudioVideo.h"
#include "shell/VideoCommands.h"
#include "shell/VideoWindowPlace.h"
#include "tools/video/VideoInfo.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

namespace {

using platform::window::MonitorInfo;

MonitorInfo monitor(const CRect& bounds, const CRect& workArea, bool primary) {
    MonitorInfo info;
    info.bounds = bounds;
    info.workArea = workArea;
    info.primary = primary;
    return info;
}

// Work areas differ from bounds on all three monitors, so a window placed by the bounds would fail
// the comparisons. kSecond lies to the right of the primary and kThird to the left, at negative x.
const MonitorInfo kPrimary = monitor(CRect(0, 0, 1920, 1080), CRect(0, 0, 1920, 1040), true);
const MonitorInfo kSecond = monitor(CRect(1920, 0, 3200, 1024), CRect(1920, 0, 3200, 1000), false);
const MonitorInfo kThird = monitor(CRect(-1280, 0, 0, 1024), CRect(-1280, 24, 0, 1024), false);

// The view with the program's own video window and player.
struct RealVideoStudio : VideoStudioOf<CStudioVideo> {
    CDlgVideo& window() { return video.window(); }
    CRect windowRect() {
        CRect rect;
        window().GetWindowRect(&rect);
        return rect;
    }
    // One leftover bit of the caption or the sizing border still counts as framed; false means
    // that all of them are gone.
    bool framed() { return (window().GetStyle() & (WS_CAPTION | WS_THICKFRAME)) != 0; }
    // The message carries no option itself, so the choice has to be in the session's audioOptions
    // before it is sent.
    void place(int videoMonitor) {
        studio.session().audioOptions.videoMonitor = videoMonitor;
        studio.view->SendMessage(UWM_PLACE_VIDEO_WINDOW, 0, 0);
    }
};

// The view over a scripted video.
struct FakeVideoStudio : VideoStudioOf<FakeVideo> {
    LRESULT send(UINT message, WPARAM wParam = 0) {
        return studio.view->SendMessage(message, wParam, 0);
    }
};

} // namespace

TEST(ViewVideoTest, TheMonitorOptionChoosesAFramedWindowOrASecondMonitorCoveredWhole) {
    const CRect saved(100, 80, 500, 320);
    struct Case {
        const char* name;
        std::vector<MonitorInfo> monitors;
        int option;
        bool framed;
        CRect rect;
    };
    // Option 1 takes the first monitor in the list that isn't primary, wherever the primary
    // stands: {kPrimary, kThird, kSecond} gives kThird. With no such monitor, or with option 0,
    // the window stays framed at the saved rectangle, even when no monitor is marked primary or
    // the list is empty.
    const Case cases[] = {
        {"primary", {kPrimary, kSecond}, 0, true, saved},
        {"second", {kPrimary, kSecond}, 1, false, kSecond.workArea},
        {"second listed first", {kSecond, kPrimary}, 1, false, kSecond.workArea},
        {"primary listed second", {kSecond, kPrimary}, 0, true, saved},
        {"the first of two others", {kPrimary, kThird, kSecond}, 1, false, kThird.workArea},
        {"no second monitor", {kPrimary}, 1, true, saved},
        {"no primary monitor, option 0", {kThird, kSecond}, 0, true, saved},
        {"no monitors", {}, 1, true, saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CVideoWindowPlace place = placeVideoWindow(c.monitors, c.option, saved);
        EXPECT_EQ(place.framed, c.framed);
        EXPECT_EQ(place.rect, c.rect);
    }
}

TEST(ViewVideoTest, ThePlaceMessageMovesTheVideoWindowAndTakesOffItsFrameOnASecondMonitor) {
    RealVideoStudio s;
    ASSERT_TRUE(s.window().m_hWnd);
    s.studio.host.fakes.monitors->monitors = {kPrimary, kSecond};
    // Where the window stood before any place message; the return to the primary must bring back
    // exactly this rectangle.
    const CRect made = s.windowRect();
    struct Case {
        const char* name;
        int option;
        bool framed;
        CRect rect;
    };
    // The cases share one window and build on each other: the second shows that the frame comes
    // back after being taken off, the third that it can be taken off again.
    const Case cases[] = {
        {"second", 1, false, kSecond.workArea},
        {"back on the primary", 0, true, made},
        {"second again", 1, false, kSecond.workArea},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.place(c.option);
        EXPECT_EQ(s.framed(), c.framed);
        EXPECT_EQ(s.windowRect(), c.rect);
        CRect client;
        s.window().GetClientRect(&client);
        EXPECT_GT(client.Width(), 0);
    }
}

TEST(ViewVideoTest, TheFramedWindowKeepsWhereTheUserMovedIt) {
    RealVideoStudio s;
    s.studio.host.fakes.monitors->monitors = {kPrimary, kSecond};
    s.place(0);
    const CRect moved(300, 200, 800, 500);
    platform::window::inputNativeMoved(s.window().m_hWnd, moved);
    // Makes sure the move took effect, or the checks after the display change would prove nothing
    // about the user's place.
    ASSERT_EQ(s.windowRect(), moved);

    // A display change places the window again after a second.
    s.studio.view->SendMessage(WM_DISPLAYCHANGE, 0, 0);
    // The extra 100 ms carries the host's clock past the timer, so the window has been placed
    // again by the time it is measured.
    s.studio.host.advance(kDisplayChangeTimerMs + 100);
    EXPECT_EQ(s.windowRect(), moved);
    EXPECT_TRUE(s.framed());

    // Covering the second monitor is not remembered; back on the primary the user's
    // place returns, and a size the user gave it too.
    s.place(1);
    EXPECT_EQ(s.windowRect(), kSecond.workArea);
    s.place(0);
    EXPECT_EQ(s.windowRect(), moved);
    // Same corner as the earlier move but 600 by 420 instead of 500 by 300, so only a remembered
    // size can make the last comparison pass.
    const CRect sized(300, 200, 900, 620);
    platform::window::inputNativeMoved(s.window().m_hWnd, sized);
    s.place(1);
    s.place(0);
    EXPECT_EQ(s.windowRect(), sized);
    EXPECT_TRUE(s.framed());
}

TEST(ViewVideoTest, TheInfoMessageFillsTheCallersRecordOnlyWhileAVideoIsOpen) {
    struct Case {
        const char* name;
        bool open;
        CBackgroundVideo::Info info;
        LRESULT result;
        CVideoInfo expected;
    };
    // The length is cut to whole milliseconds, not rounded: 90999.6 gives 90999. A negative
    // length, meaning unknown, is reported as 0. With no video open the result is 0 and the record
    // keeps the values it came with.
    const Case cases[] = {
        {"open", true, {90999.6, true, 640, 480}, 1, {640, 480, 90999, true}},
        {"no sound", true, {12000.0, false, 320, 240}, 1, {320, 240, 12000, false}},
        {"unknown length", true, {-1.0, false, 320, 240}, 1, {320, 240, 0, false}},
        {"none open", false, {12000.0, true, 320, 240}, 0, {7, 7, 7, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVideoStudio s;
        // The fake's answers are set before the video is opened, so the open and the later query
        // both see them.
        s.video.info = c.info;
        s.video.opens = c.open;
        if (c.open) {
            ASSERT_TRUE(CVideoCommands(*s.studio.view).openBackgroundVideo("/v/clip.mp4", false));
        }
        // The sevens match no size or length in the table, so a field left unwritten shows up, and
        // in the last case they prove that the record wasn't touched.
        CVideoInfo out{7, 7, 7, true};
        EXPECT_EQ(s.send(UWM_GET_VIDEO_INFO, reinterpret_cast<WPARAM>(&out)), c.result);
        EXPECT_EQ(out.width, c.expected.width);
        EXPECT_EQ(out.height, c.expected.height);
        EXPECT_EQ(out.durationMs, c.expected.durationMs);
        EXPECT_EQ(out.hasAudio, c.expected.hasAudio);
        // A null record gives 0 even while a video is open.
        EXPECT_EQ(s.send(UWM_GET_VIDEO_INFO, 0), 0) << "no record to fill";
    }
}

TEST(ViewVideoTest, DroppingTheVideoClearsThePathClosesThePlayerAndHidesTheWindow) {
    FakeVideoStudio s;
    ASSERT_TRUE(CVideoCommands(*s.studio.view).openBackgroundVideo("/v/clip.mp4", true));
    // Without this, the check that the window is hidden afterwards could pass on a window that
    // never showed.
    ASSERT_TRUE(s.video.shown);
    EXPECT_EQ(s.send(UWM_DROP_VIDEO), 0);
    EXPECT_TRUE(s.studio.session().videoPath.empty());
    EXPECT_EQ(s.video.closes, 1);
    EXPECT_FALSE(s.video.shown);
    EXPECT_FALSE(s.video.isOpen());
}

TEST(ViewVideoTest, TheVideoWindowsMessagesReachThePlayer) {
    struct Case {
        const char* name;
        UINT message;
        int monitorOption;
        std::string call;
    };
    // The expected "place 0" and "place 1" carry the monitor option, so these two cases also show
    // that the handler reads it from the session and hands it on to the video.
    const Case cases[] = {
        {"sized", UWM_VIDEO_WINDOW_SIZED, 0, "sized"},
        {"needs a picture", UWM_VIDEO_WINDOW_PAINT, 0, "picture"},
        {"place on the primary", UWM_PLACE_VIDEO_WINDOW, 0, "place 0"},
        {"place on a second", UWM_PLACE_VIDEO_WINDOW, 1, "place 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVideoStudio s;
        s.studio.session().audioOptions.videoMonitor = c.monitorOption;
        // Calls recorded while the studio was being set up would break the exact comparison below,
        // which allows one call per message.
        s.video.calls.clear();
        EXPECT_EQ(s.send(c.message), 0);
        EXPECT_EQ(s.video.calls, std::vector<std::string>{c.call});
    }
}

TEST(ViewVideoTest, TheSessionMenusVideoCommandsRunThroughTheView) {
    FakeVideoStudio s;
    // The length is in milliseconds, while the session's is in seconds: 30000.0 here becomes the
    // length of 30 checked below.
    s.video.info = {30000.0, false};
    // Queued first, because the command asks for the file while the message is still being
    // handled.
    s.studio.host.fakes.fileChooser->answers.push_back({true, {"/v/beach.mp4"}});
    EXPECT_EQ(s.send(UWM_SET_BACKGROUND_VIDEO), 0);
    EXPECT_EQ(s.video.opened, std::vector<std::string>{"/v/beach.mp4"});
    EXPECT_EQ(s.studio.session().videoPath, "/v/beach.mp4");
    EXPECT_EQ(s.studio.session().length, 30);
    EXPECT_TRUE(s.video.shown);

    // The same message hides a shown window and shows a hidden one, so it is sent twice to see
    // both directions.
    s.send(UWM_TOGGLE_VIDEO_WINDOW);
    EXPECT_FALSE(s.video.shown);
    s.send(UWM_TOGGLE_VIDEO_WINDOW);
    EXPECT_TRUE(s.video.shown);

    Studio::Box box;
    // The answer must be waiting before the command puts up its box; the box's text is then read
    // from the record passed here.
    s.studio.answer(0, &box);
    s.send(UWM_REMOVE_BACKGROUND_VIDEO);
    EXPECT_EQ(box.text, "Background video was removed from the session.");
    EXPECT_TRUE(s.studio.session().videoPath.empty());
    EXPECT_FALSE(s.video.shown);
    EXPECT_FALSE(s.video.isOpen());

    // Without a video the window cannot be shown.
    s.studio.answer(0, &box);
    s.send(UWM_TOGGLE_VIDEO_WINDOW);
    // The record still held the removal text, so this also proves that a second box came up.
    EXPECT_EQ(box.text, "This session doesn't have a background video.");
    EXPECT_FALSE(s.video.shown);
}
