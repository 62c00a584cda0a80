/*
 * Draws windows and memory contexts through the test host and compares pixels and the order of
 * paint calls. Swatch windows each fill themselves with one colour, so the colour at a point tells
 * which window is on top there, and their shared log tells who was asked to repaint. Reading a
 * pixel also brings the picture up to date, which is why several tests read one first and only
 * then clear the log or change something. The later tests draw straight into bitmaps, without
 * windows.
 */
#include "platform/testhost/TestHost.h"
#include "platform/window/Dc.h"
#include "testsupport/ScratchFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

using platform::testhost::TestHost;

namespace {

// Fills its whole client area with one colour and counts its paints.
class Swatch : public CWnd {
public:
    Swatch(COLORREF color, std::vector<std::string>& log, std::string name)
        : m_color(color), m_log(log), m_name(std::move(name)) {
        mapHandler<WM_ERASEBKGND>(&Swatch::OnEraseBkgnd);
        mapHandler<WM_PAINT>(&Swatch::OnPaint);
    }
    int paints = 0;

protected:
    BOOL OnEraseBkgnd(CDC*) {
        m_log.push_back(m_name + ":erase");
        // Reports the background as erased though nothing is drawn, since OnPaint covers the whole
        // client area anyway.
        return TRUE;
    }
    void OnPaint() {
        // Constructing the paint context also validates the window's invalid area; without it the
        // window would stay due for painting.
        CPaintDC dc(this);
        ++paints;
        m_log.push_back(m_name + ":paint");
        CRect client;
        GetClientRect(&client);
        // Painting past the client area must not show: the walk clips.
        client.InflateRect(30, 30);
        dc.FillSolidRect(&client, m_color);
    }

private:
    COLORREF m_color;
    std::vector<std::string>& m_log;
    std::string m_name;
};

constexpr COLORREF kGrey = RGB(50, 50, 50);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kGreen = RGB(0, 200, 0);

// Members are built in this order and destroyed in reverse, so the host and the log exist before
// the windows that use them and outlast them. The children are created after their parents, whose
// handles they need.
struct Scene {
    TestHost host;
    std::vector<std::string> log;
    Swatch top{kGrey, log, "top"};
    Swatch red{kRed, log, "red"};
    Swatch blue{kBlue, log, "blue"};
    Swatch green{kGreen, log, "green"}; // a child of red reaching past it
    Scene() {
        top.Create(nullptr, "top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0);
        red.Create(nullptr, "red", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 60), &top, 1);
        blue.Create(nullptr, "blue", WS_CHILD | WS_VISIBLE, CRect(40, 40, 90, 90), &top, 2);
        green.Create(nullptr, "green", WS_CHILD | WS_VISIBLE, CRect(20, 0, 70, 30), &red, 3);
    }
    COLORREF at(int x, int y) { return host.pixel(top.m_hWnd, x, y); }
};

TEST(Paint, WalksInZOrderAndClipsToEachParent) {
    struct Probe {
        CPoint point;
        COLORREF color;
    };
    // Points are in the top-level's coordinates. Green sits at (20, 0) to (70, 30) inside red,
    // which starts at (10, 10), so it would cover x from 30 to 80. Red ends at x 60, so (55, 20)
    // shows green and (65, 20) does not.
    const Probe probes[] = {
        {{5, 5}, kGrey},    // the top-level, also where children overpaint by 30 px
        {{15, 15}, kRed},   // red alone
        {{45, 45}, kBlue},  // blue is above red
        {{55, 20}, kGreen}, // red's child inside red
        {{65, 20}, kGrey},  // red's child outside red is clipped away
        {{85, 85}, kBlue},  // blue alone
        {{95, 95}, kGrey},  // past blue's own overpaint
    };
    Scene scene;
    for (const Probe& probe : probes)
        EXPECT_EQ(scene.at(probe.point.x, probe.point.y), probe.color)
            << probe.point.x << "," << probe.point.y;
}

TEST(Paint, ZOrderChangesAndHidingRepaintWhatWasBelow) {
    Scene scene;
    scene.at(0, 0);
    // A null window to insert after means the top of the z-order, and the two flags make the zero
    // position and size ignored.
    scene.red.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(scene.at(45, 45), kRed) << "red now lies above blue";
    scene.red.ShowWindow(SW_HIDE);
    // With red hidden, blue shows again where the two overlapped, and the top-level where red had
    // been alone.
    EXPECT_EQ(scene.at(45, 45), kBlue);
    EXPECT_EQ(scene.at(15, 15), kGrey);
}

TEST(Paint, OnlyWhatIsInvalidIsRepaintedWithEraseFirst) {
    Scene scene;
    scene.at(0, 0);
    scene.log.clear();
    scene.host.render(scene.top.m_hWnd);
    EXPECT_TRUE(scene.log.empty()) << "nothing invalid, nothing painted";
    // In blue's own coordinates: blue starts at (40, 40), so this is (65, 65) to (70, 70) in the
    // top-level, beyond red's edge at 60.
    CRect corner(25, 25, 30, 30); // clear of red
    scene.blue.InvalidateRect(&corner, FALSE);
    scene.host.render(scene.top.m_hWnd);
    // Each window erases before it paints, asked to or not, as at its first paint.
    EXPECT_EQ(scene.log,
              (std::vector<std::string>{"top:erase", "top:paint", "blue:erase", "blue:paint"}));
    scene.log.clear();
    // A child is painted with its parent, before the parent's next sibling, so green comes ahead
    // of blue although it was created later.
    scene.red.Invalidate(TRUE);
    scene.host.render(scene.top.m_hWnd);
    // Red's area takes in the top-level below it and blue and green above it.
    EXPECT_EQ(scene.log,
              (std::vector<std::string>{"top:erase", "top:paint", "red:erase", "red:paint",
                                        "green:erase", "green:paint", "blue:erase", "blue:paint"}));
}

// Paints its background only when erased, as a dialog does, and nothing in its paint.
class Backdrop : public CWnd {
public:
    explicit Backdrop(COLORREF color) : m_color(color) {
        mapHandler<WM_ERASEBKGND>(&Backdrop::OnEraseBkgnd);
    }

protected:
    // Draws into the context passed with the message, so a repaint that skipped the erase would
    // leave the parent's colour here.
    BOOL OnEraseBkgnd(CDC* dc) {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, m_color);
        return TRUE;
    }

private:
    COLORREF m_color;
};

// A repaint that takes in a child with such a background, under a parent that paints
// itself flat, shows what the first paint showed: the child's background, not the parent's.
TEST(Paint, ARepaintWithoutEraseKeepsTheBackgroundsOfChildrenUnderAPaintedParent) {
    constexpr COLORREF kBackdrop = RGB(70, 70, 120);
    struct Case {
        const char* what;
        std::function<void(CWnd& top, CWnd& pane)> invalidate;
    };
    // Each row invalidates without asking for an erase. The part in the last row covers 10 to 50
    // in the top-level's coordinates while the panel covers 20 to 70, so its edge runs through the
    // panel.
    const Case cases[] = {
        {"the pane", [](CWnd&, CWnd& pane) { pane.Invalidate(FALSE); }},
        {"the top-level", [](CWnd& top, CWnd&) { top.Invalidate(FALSE); }},
        {"a part of the pane across the panel",
         [](CWnd&, CWnd& pane) {
             const CRect part(0, 0, 40, 40);
             pane.InvalidateRect(&part, FALSE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        std::vector<std::string> log;
        Swatch top{kGrey, log, "top"};
        Swatch pane{kRed, log, "pane"};
        Backdrop panel{kBackdrop};
        Swatch row{kGreen, log, "row"};
        top.Create(nullptr, "top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0);
        pane.Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &top, 1);
        panel.Create(nullptr, "panel", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 60), &pane, 2);
        row.Create(nullptr, "row", WS_CHILD | WS_VISIBLE, CRect(5, 5, 20, 20), &panel, 3);
        // The first picture is kept whole as the reference for the repaint.
        const std::vector<std::uint32_t> first = host.pixels(top.m_hWnd);
        ASSERT_EQ(host.pixel(top.m_hWnd, 50, 50), kBackdrop);

        c.invalidate(top, pane);
        // In the top-level's coordinates the row covers 25 to 40, the panel 20 to 70 and the pane
        // 10 to 110, so the three points hit the panel, the row and the bare pane in turn.
        EXPECT_EQ(host.pixel(top.m_hWnd, 50, 50), kBackdrop) << "the panel's own background";
        EXPECT_EQ(host.pixel(top.m_hWnd, 30, 30), kGreen);
        EXPECT_EQ(host.pixel(top.m_hWnd, 100, 100), kRed);
        const std::vector<std::uint32_t> now = host.pixels(top.m_hWnd);
        ASSERT_EQ(now.size(), first.size());
        // Compares the full pictures too, since three sampled points could miss a strip painted
        // wrongly along the edge of the invalid part.
        int differing = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            differing += now[i] != first[i];
        EXPECT_EQ(differing, 0) << "pixels unlike the first paint";
    }
}

TEST(Paint, MovingAChildPaintsBothPlacesAndSendsSizeAtOnce) {
    Scene scene;
    scene.at(0, 0);
    int sizes = 0;
    scene.blue.mapMessage(WM_SIZE, [&](WPARAM, LPARAM l) -> LRESULT {
        // The low word of a size message is the new width, so only a change to the width of 30 set
        // below is counted.
        sizes += LOWORD(static_cast<DWORD>(l)) == 30 ? 1 : 0;
        return 0;
    });
    scene.blue.MoveWindow(120, 100, 30, 30);
    // Holds without any pump in between: the size message is sent from within MoveWindow.
    EXPECT_EQ(sizes, 1);
    // This point lay in blue's old place and outside red, so the top-level must show there again.
    EXPECT_EQ(scene.at(85, 85), kGrey);
    EXPECT_EQ(scene.at(125, 105), kBlue);
}

TEST(Paint, MemoryContextCopiesWithBitBlt) {
    Scene scene;
    // Declared before the context that selects it, so the bitmap outlives that context.
    CBitmap bitmap;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, 20, 20);
    memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 20, 20, kGreen);
    // The clip applies between save and restore, so the red fill reaches just the upper left 10 x
    // 10 pixels of the green square. Restoring with -1 goes back to the latest saved state.
    memory.SaveDC();
    memory.IntersectClipRect(0, 0, 10, 10);
    memory.FillSolidRect(0, 0, 20, 20, kRed);
    memory.RestoreDC(-1);
    EXPECT_EQ(memory.GetPixel(5, 5), kRed);
    EXPECT_EQ(memory.GetPixel(15, 15), kGreen);
    CBitmap target;
    CDC other;
    other.CreateCompatibleDC(nullptr);
    target.CreateCompatibleBitmap(nullptr, 40, 40);
    other.SelectObject(&target);
    // The copy is shifted by 10, so (12, 12) comes from (2, 2), which is red, and (25, 25) from
    // (15, 15), which is green.
    other.BitBlt(10, 10, 20, 20, &memory, 0, 0, SRCCOPY);
    EXPECT_EQ(other.GetPixel(12, 12), kRed);
    EXPECT_EQ(other.GetPixel(25, 25), kGreen);
}

} // namespace

namespace {

TEST(Paint, PicturesGradientsAndAlphaBlend) {
    TestHost host;
    // A 2 x 1 picture, red then blue, drawn scaled to 20 x 10.
    const std::filesystem::path folder = testsupport::freshFolder("paint");
    const std::string path = (folder / "two.png").string();
    {
        CBitmap bitmap;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(nullptr, 2, 1);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 1, 1, kRed);
        dc.FillSolidRect(1, 0, 1, 1, kBlue);
        // Finishes pending drawing before the surface is read out into the file.
        cairo_surface_flush(bitmap.surface());
        ASSERT_EQ(cairo_surface_write_to_png(bitmap.surface(), path.c_str()), CAIRO_STATUS_SUCCESS);
    }
    CImage image;
    // Load returns a result code, negative on failure and 0 on success, and a failed load leaves
    // the image null.
    EXPECT_LT(image.Load((folder / "missing.png").string()), 0);
    EXPECT_TRUE(image.IsNull());
    ASSERT_EQ(image.Load(path), 0);
    EXPECT_EQ(image.GetWidth(), 2);

    CBitmap target;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    target.CreateCompatibleBitmap(nullptr, 60, 40);
    dc.SelectObject(&target);
    dc.FillSolidRect(0, 0, 60, 40, RGB(255, 255, 255));
    // Each source pixel becomes 10 x 10, with the seam at x 10. The samples at 2 and 17 keep away
    // from it, where scaling may mix the colours.
    image.Draw(dc, 0, 0, 20, 10);
    EXPECT_EQ(dc.GetPixel(2, 5), kRed);
    EXPECT_EQ(dc.GetPixel(17, 5), kBlue);

    CRect band(0, 20, 60, 40);
    dc.GradientFillRect(&band, RGB(0, 0, 0), RGB(200, 200, 200));
    // The gradient runs from top to bottom: the band's first row is near black and its last, y 39,
    // near 200.
    EXPECT_LT(GetRValue(dc.GetPixel(30, 20)), 10);
    EXPECT_GT(GetRValue(dc.GetPixel(30, 39)), 190);

    CBitmap half;
    CDC source;
    source.CreateCompatibleDC(nullptr);
    half.CreateCompatibleBitmap(nullptr, 10, 10);
    source.SelectObject(&half);
    source.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 0));
    BLENDFUNCTION blend;
    blend.SourceConstantAlpha = 128;
    // The target is still white here, to the right of the picture and above the band. Black at 128
    // of 255 leaves 255 - 128 = 127, and the tolerance of 2 allows for rounding.
    dc.AlphaBlend(40, 0, 10, 10, &source, 0, 0, 10, 10, blend);
    EXPECT_NEAR(GetRValue(dc.GetPixel(45, 5)), 127, 2);
}

} // namespace
