/*
 * Checks the video window over a view that counts the messages it gets: the size limits, the
 * notices of sizes and missing pictures, the forwarding of keys and the pixels on the screen.
 * Pictures enter through the window's sink, handed over by the test itself or by a player working
 * on a real clip. Since present merely posts a repaint, a test has to pump the host before it can
 * expect the new picture; render then forces a paint and pixel reads the result back.
 */
#include "tools/video/DlgVideo.h"
#include "tools/video/VideoFit.h"
#include "tools/video/VideoPlayer.h"

#include "platform/testhost/TestHost.h"
#include "platform/window/WindowSystem.h"
#include "testsupport/VideoClips.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"
#include "ui/tests/MainWindowStage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr UINT kTable = 129;

// A view that counts what the video window tells it and plays on P.
class VideoView : public uitest::PlayCountingView {
public:
    int sized = 0;
    int paintRequests = 0;
    VideoView() {
        mapMessage(UWM_VIDEO_WINDOW_SIZED, [this](WPARAM, LPARAM) -> LRESULT {
            ++sized;
            return 0;
        });
        mapMessage(UWM_VIDEO_WINDOW_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
            ++paintRequests;
            return 0;
        });
    }
};

// The stage base is built first, so the view exists when the window is created on it. On the way
// out the destructor destroys the window before the base takes the view down.
struct VideoWindowFixture : uitest::MainWindowStage<VideoView> {
    explicit VideoWindowFixture(double scale = 1.0) : MainWindowStage(kTable, scale) {
        window.create(&view);
    }
    ~VideoWindowFixture() { window.DestroyWindow(); }
    CSize client() const {
        CRect rect;
        window.GetClientRect(&rect);
        return {rect.Width(), rect.Height()};
    }

    CDlgVideo window;
};

// Decoded video seldom keeps exact RGB values, so each channel may be off by the tolerance on its
// own. Black bars and the hand-made white picture are compared exactly instead.
bool near(COLORREF color, int red, int green, int blue, int tolerance = 12) {
    return std::abs(GetRValue(color) - red) <= tolerance &&
           std::abs(GetGValue(color) - green) <= tolerance &&
           std::abs(GetBValue(color) - blue) <= tolerance;
}

} // namespace

TEST(VideoWindow, IsHiddenAndHasAScaledMinimumSize) {
    // Adding 0.5 before the cast rounds to the nearest pixel: at scale 1.5 the limits are 375 by
    // 210.
    for (double scale : {1.0, 1.5, 2.0}) {
        VideoWindowFixture f(scale);
        EXPECT_FALSE(f.window.IsWindowVisible());
        std::string caption;
        f.window.GetWindowText(caption);
        EXPECT_EQ(caption, "Background Video");
        MINMAXINFO limits{};
        f.window.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        EXPECT_EQ(limits.ptMinTrackSize.x, static_cast<int>(250 * scale + 0.5)) << scale;
        EXPECT_EQ(limits.ptMinTrackSize.y, static_cast<int>(140 * scale + 0.5)) << scale;
    }
}

TEST(VideoWindow, TellsTheViewOfSizesAndOfPaintsWithoutAPicture) {
    VideoWindowFixture f;
    // Creating the window may already have told the view of a size, so the test looks for growth
    // and not for a fixed count.
    const int sizedBefore = f.view.sized;
    f.window.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GT(f.view.sized, sizedBefore);
    f.window.ShowWindow(SW_SHOW);
    f.host.pump();
    f.host.render(f.window.m_hWnd);
    EXPECT_GE(f.view.paintRequests, 1);
    // With a picture of the window's size the paint needs nothing from the view.
    const CSize client = f.client();
    // Four bytes a pixel, all 255, which reads as white whatever the order of the channels.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(client.cx) * client.cy * 4, 255);
    CVideoPicture picture;
    picture.pixels = pixels.data();
    picture.stride = client.cx * 4;
    picture.width = client.cx;
    picture.height = client.cy;
    // The window size the picture was made for. It has to equal the client, or paint refuses the
    // picture and the view is asked for a new one.
    picture.windowWidth = client.cx;
    picture.windowHeight = client.cy;
    f.window.sink().present(picture);
    f.host.pump();
    // Taken after the pump, so that just the paint forced by render can change the count.
    const int requests = f.view.paintRequests;
    f.host.render(f.window.m_hWnd);
    EXPECT_EQ(f.view.paintRequests, requests);
    EXPECT_EQ(f.host.pixel(f.window.m_hWnd, client.cx / 2, client.cy / 2), RGB(255, 255, 255));
    // A picture made for another size is asked for again.
    picture.windowWidth = client.cx + 10;
    f.window.sink().present(picture);
    f.host.pump();
    f.host.render(f.window.m_hWnd);
    // The pixels are the same as before; the claimed window width, 10 too large, is enough to
    // refuse them. Pump and render together must ask once, not once each.
    EXPECT_EQ(f.view.paintRequests, requests + 1);
}

// The focus is on the video window, yet the view must count the play: the key has to find its way
// to the main window's shortcuts.
TEST(VideoWindow, OffersKeysToTheMainWindowsShortcuts) {
    VideoWindowFixture f;
    f.window.ShowWindow(SW_SHOW);
    f.window.SetFocus();
    f.host.key('P');
    EXPECT_EQ(f.view.plays, 1);
}

TEST(VideoWindow, PaintsTheSolidClipInsideAndBlackBarsOutside) {
    VideoWindowFixture f;
    f.window.SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    f.window.ShowWindow(SW_SHOW);
    const CSize client = f.client();
    // Declared after the fixture, so even when an ASSERT leaves early the player is destroyed
    // before the window whose sink it writes to.
    CVideoPlayer player;
    ASSERT_EQ(player.open(testsupport::videoClip(testsupport::VideoClip::SolidColor).string(),
                          &f.window.sink(), client.cx, client.cy, {}, {}),
              kVideoPlayerOk);
    // The picture comes as a posted repaint.
    bool painted = false;
    // Up to 3000 rounds of 10 ms, so at least 30 seconds before giving up. The pump in each round
    // is what lets the player's posted repaints reach the window.
    for (int i = 0; i < 3000 && !painted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        f.host.pump();
        painted = near(f.host.pixel(f.window.m_hWnd, client.cx / 2, client.cy / 2),
                       testsupport::kSolidRed, testsupport::kSolidGreen, testsupport::kSolidBlue);
    }
    ASSERT_TRUE(painted);
    // 16:9 in a taller window: bars above and below.
    const CVideoFit fit = fitVideo(client.cx, client.cy, 320, 180);
    // The checks below read the middle of a bar, so it must be thick enough. A client 480 wide,
    // for example, would hold a picture of 480 * 180 / 320 = 270 rows and leave the remaining
    // height to the two bars.
    ASSERT_GT(fit.top, 4);
    const HWND w = f.window.m_hWnd;
    EXPECT_EQ(f.host.pixel(w, client.cx / 2, fit.top / 2), RGB(0, 0, 0));
    EXPECT_EQ(f.host.pixel(w, client.cx / 2, client.cy - fit.top / 2), RGB(0, 0, 0));
    // Three pixels in from two opposite corners: the picture must fill the whole fitted area, and
    // the small inset keeps clear of blended edges.
    EXPECT_TRUE(near(f.host.pixel(w, 3, fit.top + 3), testsupport::kSolidRed,
                     testsupport::kSolidGreen, testsupport::kSolidBlue));
    EXPECT_TRUE(near(f.host.pixel(w, client.cx - 3, fit.top + fit.height - 3),
                     testsupport::kSolidRed, testsupport::kSolidGreen, testsupport::kSolidBlue));
    // Closed while the window still exists, since the player presents into its sink.
    player.close();
}
