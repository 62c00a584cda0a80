/*
 * Checks the transport bar with its buttons, time readout and two meters, mostly by where the
 * children stand and which pixels they paint. A stage lays the bar out on construction; a test
 * then changes the properties width, the document or the mouse, and reads child rectangles, notes
 * sent to the view or colours. The text and column height helpers of the meters are called
 * directly, without a window. Pixel positions are in the bar's own coordinates, so a child's
 * offset is added to any place inside it.
 */
#include "shell/panes/PaneControlbar.h"

#include "shell/panes/tests/PaneStage.h"
#include "ui/Theme.h"
#include "ui/UiSvgIcon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The main window's transport bar, 1920 wide, with headers 136 wide.
struct Stage : panetest::PaneStage<CPaneControlbar> {
    explicit Stage(int headerWidth = 136, int height = 60)
        : PaneStage(1920, height, headerWidth, 16) {
        // The base class has made the pane by now; laid out here, the children can be measured
        // straight after construction.
        pane.relayout();
    }
    CRect rectOf(CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        // GetWindowRect answers in screen coordinates, while the expected values and pixel() count
        // from the bar's corner.
        pane.ScreenToClient(&rect);
        return rect;
    }
    CRect buttonRect(int id) { return rectOf(*pane.GetDlgItem(id)); }
};

bool orange(const CColor& c) {
    // The distance from blue keeps white and grey out. The darker orange of the milliseconds,
    // about 213, 142, 41, passes as well, since 213 > 41 + 120.
    return c.red > 200 && c.red > c.blue + 120;
}

TEST(PaneControlbar, LayoutFollowsThePropertiesColumn) {
    struct Case {
        double scale;
        int headerWidth, height, propertiesWidth;
        // The play group hangs on the header width, the zoom group and the sound meter on the
        // properties width: 273 more properties pixels move both left by 273. The readout is
        // centred in the gap between the step and zoom buttons: 386 to 1394 leaves 1008, and 386 +
        // (1008 - 190) / 2 = 795.
        int play, rewind, zoomIn, readout, soundLeft, soundWidth, levelLeft, levelWidth;
    };
    // Buttons int(36.48 s) wide; the rewind offset uses the unscaled icon size 32.
    const Case cases[] = {
        {1.0, 136, 60, 360, 154, 278, 1394, 795, 1558, 356, 6, 131},
        {1.0, 136, 60, 633, 154, 278, 1121, 658, 1285, 629, 6, 131},
        {1.5, 204, 90, 540, 231, 409, 1131, 708, 1375, 536, 9, 196},
    };
    for (const Case& c : cases) {
        // Set before the stage is built and kept until after it is gone, because the layout
        // depends on the scale.
        panetest::ScopedDisplayScale scale(c.scale);
        Stage stage(c.headerWidth, c.height);
        // The default width, read before the case sets its own. setPropertiesWidth takes pixels
        // that are already scaled, 540 at scale 1.5.
        EXPECT_EQ(stage.pane.propertiesWidth(), static_cast<int>(360 * c.scale));
        stage.pane.setPropertiesWidth(c.propertiesWidth);
        const int p = c.propertiesWidth;
        // Cut to whole pixels before it is multiplied: 36.48 * 1.5 = 54.72 gives 54, and the right
        // edge of the fourth zoom button is 4 * 54 from the first one's left.
        const int g = static_cast<int>(36.48 * c.scale);
        const int h = c.height;
        EXPECT_EQ(stage.buttonRect(20034), CRect(c.play, 0, c.play + g, h)) << p;
        EXPECT_EQ(stage.buttonRect(20033).left, c.play + g) << p;
        EXPECT_EQ(stage.buttonRect(20037).left, c.rewind) << p;
        EXPECT_EQ(stage.buttonRect(20039).left, c.rewind + 2 * g) << p;
        EXPECT_EQ(stage.buttonRect(20040).left, c.zoomIn) << p;
        EXPECT_EQ(stage.buttonRect(20043).right, c.zoomIn + 4 * g) << p;
        const int readoutWidth = static_cast<int>(190 * c.scale);
        EXPECT_EQ(stage.rectOf(stage.pane.status()),
                  CRect(c.readout, 0, c.readout + readoutWidth, h))
            << p;
        EXPECT_EQ(stage.rectOf(stage.pane.soundMeter()),
                  CRect(c.soundLeft, 0, c.soundLeft + c.soundWidth, h))
            << p;
        EXPECT_EQ(stage.rectOf(stage.pane.levelMeter()),
                  CRect(c.levelLeft, 0, c.levelLeft + c.levelWidth, h))
            << p;
    }
}

// The bar clips its children like every pane; the meters keep the plain style.
TEST(PaneControlbar, OnlyTheMetersPaintUnclipped) {
    Stage stage;
    EXPECT_TRUE(stage.pane.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_TRUE(stage.pane.status().GetStyle() & WS_CLIPCHILDREN);
    EXPECT_FALSE(stage.pane.soundMeter().GetStyle() & WS_CLIPCHILDREN);
    EXPECT_FALSE(stage.pane.levelMeter().GetStyle() & WS_CLIPCHILDREN);
}

TEST(PaneControlbar, ButtonsSendTheirMessages) {
    struct Case {
        int id;
        const char* icon;
        UINT message;
    };
    const Case cases[] = {
        {20034, "gen_play", UWM_PLAY},
        {20033, "gen_stop", UWM_STOP},
        {20035, "gen_pause", UWM_PAUSE},
        {20037, "gen_rewind", UWM_REWIND},
        {20038, "controlbar_prev", UWM_STEP_BACK},
        {20039, "controlbar_next", UWM_STEP_FORWARD},
        {20040, "gen_zoom_in", UWM_ZOOM_IN},
        {20041, "gen_zoom_out", UWM_ZOOM_OUT},
        {20042, "gen_zoom_full", UWM_ZOOM_FULL},
        {20043, "gen_zoom_segment", UWM_ZOOM_SEGMENT},
    };
    Stage stage;
    // Playing or not, the buttons always send.
    stage.session().isPlaying = true;
    for (const Case& c : cases) {
        // A missing icon file would otherwise show only as a button with too little ink.
        EXPECT_NE(getSvgIcon(getUiFolder() + "/icons/" + c.icon + ".svg"), nullptr) << c.icon;
        const CRect rect = stage.buttonRect(c.id);
        // The 32-pixel icon drawn in the middle of the button.
        int ink = 0;
        // Rows 14 to 45 are the icon's 32 rows centred in 60. Each pixel is compared with the
        // button's left column in the same row, so a background that changes from row to row does
        // not count as ink.
        for (int y = 14; y < 46; ++y)
            for (int x = rect.left + 2; x < rect.right - 2; ++x)
                ink += std::abs(stage.pixel(x, y).red - stage.pixel(rect.left, y).red) > 40;
        EXPECT_GT(ink, 20) << c.icon;
        // Only the click's own note may remain, and exactly one is expected.
        stage.view.notes.clear();
        stage.host.click(Stage::at(rect.left + rect.Width() / 2, 30));
        ASSERT_EQ(stage.view.notes.size(), 1u) << c.id;
        EXPECT_EQ(stage.view.notes[0].message, c.message) << c.id;
        EXPECT_EQ(stage.view.notes[0].wParam, 0u) << c.id;
    }
}

TEST(PaneStatus, ReadoutTexts) {
    struct Case {
        const char* name;
        bool playing;
        double hover, viewStart, viewEnd;
        // The session is 1200 s long here. A hover of 0.1234 in the window 0.25 to 0.5 is 0.25 +
        // 0.1234 * 0.25 = 0.28085 of it, or 337.02 s: 00:05:37 and .020.
        const char* main;
        const char* fraction;
    };
    // The mixer is not running: its playing position is the session's start.
    const Case cases[] = {
        {"stopped, no hover", false, -1.0, 0.0, 1.0, "", ""},
        {"hover in the middle", false, 0.5, 0.0, 1.0, "00:10:00", ".000"},
        {"hover in a zoomed window", false, 0.1234, 0.25, 0.5, "00:05:37", ".020"},
        {"playing: whole seconds, the hover ignored", true, 0.5, 0.0, 1.0, "00:00:00", ""},
    };
    for (const Case& c : cases) {
        Stage stage;
        COrvenDoc& doc = stage.session();
        doc.isPlaying = c.playing;
        doc.hoverPosition = c.hover;
        doc.viewStart = c.viewStart;
        doc.viewEnd = c.viewEnd;
        std::string main, fraction;
        stage.pane.status().readoutTexts(main, fraction);
        EXPECT_EQ(main, c.main) << c.name;
        EXPECT_EQ(fraction, c.fraction) << c.name;
    }
}

TEST(PaneStatus, OrangeTextOnlyWithATime) {
    for (const double hover : {-1.0, 0.5}) {
        Stage stage;
        stage.session().hoverPosition = hover;
        stage.pane.Invalidate(FALSE);
        const CRect readout = stage.rectOf(stage.pane.status());
        int bright = 0, dark = 0;
        // The whole readout is searched, so the test does not depend on where the text stands in
        // it.
        for (int x = readout.left; x < readout.right; ++x)
            for (int y = 0; y < 60; ++y) {
                const CColor c = stage.pixel(x, y);
                bright += orange(c);
                dark += std::abs(c.red - 213) < 10 && std::abs(c.green - 142) < 10 &&
                        std::abs(c.blue - 41) < 10;
            }
        EXPECT_EQ(bright > 0, hover != -1.0) << hover;
        // The milliseconds in the smaller, darker orange.
        EXPECT_EQ(dark > 0, hover != -1.0) << hover;
    }
}

TEST(PaneMeterLevels, CpuText) {
    struct Case {
        double load;
        // The percentage is cut, not rounded: 0.999 stays at 99, and 100 appears only at full
        // load. The space at the end is part of the text and of its measured width.
        const char* text;
    };
    const Case cases[] = {
        {0.999, "CPU 99% "}, {1.0, "CPU 100% "}, {0.001, "CPU 0% "}, {0.5, "CPU 50% "}};
    for (const Case& c : cases)
        EXPECT_EQ(CPaneMeterLevels::cpuText(c.load), c.text) << c.load;
}

TEST(PaneMeterLevels, LoadBarStartsAfterTheWidestText) {
    Stage stage;
    stage.pane.Invalidate(FALSE);
    // Level meter at x 6, 131 x 60: band (0, 10)-(131, 50), text row y 32..44 from x 6.
    CFont font;
    createUiFont(font, kUiFontSize, false);
    // Meter offset, text inset, then the width of the 100% text. Measuring the longest text keeps
    // the bar's start still while the shown load changes.
    const int expected = 6 + 6 + measureText(CPaneMeterLevels::cpuText(1.0), font).cx;
    int edge = -1;
    // Row 38 also runs through the text, so the search looks for a warm tint and not for
    // brightness. If nothing is found, edge stays -1 and the comparison fails.
    for (int x = 6 + 6; x < 6 + 125 && edge < 0; ++x) {
        const CColor c = stage.pixel(x, 38);
        if (c.red > c.blue + 20)
            edge = x;
    }
    EXPECT_NEAR(edge, expected, 1);
    // Stopped: the bar is empty.
    EXPECT_NEAR(stage.pixel(expected + 20, 38).red, 45, 3);
}

TEST(PaneMeterSound, ColumnHeights) {
    struct Case {
        int h;
        double value;
        int height;
    };
    // The height is not proportional to the value: half gives 62 of 100 and a quarter gives 9 of
    // 24, where a straight scale would give 50 and 6. Low values thus stay visible.
    const Case cases[] = {{100, 1.0, 100}, {100, 0.5, 62}, {100, 0.0, 0}, {24, 0.25, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(CPaneMeterSound::columnHeight(c.h, c.value), c.height) << c.value;
}

TEST(PaneMeterSound, EmptyColumnsWhileStopped) {
    Stage stage;
    stage.pane.Invalidate(FALSE);
    // Sound meter at 1558, 356 x 60: band (0, 10)-(356, 50); 24 columns of pitch 12 and
    // width 8 from x 58, between y 18 and 42.
    for (int i = 0; i < CPaneMeterSound::kBands; ++i) {
        // The meter's left edge, then 58 to the first column, then 12 for each further one. x + 4
        // falls inside the 8 wide column and x + 10 in the 4 wide gap behind it.
        const int x = 1558 + 58 + 12 * i;
        EXPECT_EQ(stage.pixel(x + 4, 30).red, 80) << i;
        // Row 41 is the column's last, so together with row 30 it shows that no lit part rises
        // from the bottom.
        EXPECT_EQ(stage.pixel(x + 4, 41).red, 80) << i;
        EXPECT_NE(stage.pixel(x + 10, 30).red, 80) << i;
    }
}

// Every pixel of the bar, its meters over it.
std::vector<COLORREF> barPixels(Stage& stage) {
    stage.pane.Invalidate(FALSE);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 1920; ++x)
            pixels.push_back(stage.host.pixel(stage.view.m_hWnd, x, y));
    // Row by row from the view's window, so the picture holds the bar and the meters as they
    // appear together.
    return pixels;
}

// The meters keep their faces in bitmaps: after the sound meter was made wider and narrower
// again, both show what meters painted for the first time at that width show.
TEST(PaneMeterSound, AKeptFaceFollowsTheWidth) {
    std::vector<COLORREF> wideFromTheStart;
    {
        // This stage never had the narrow width, so its meters cannot hold a face from it.
        Stage stage;
        stage.pane.setPropertiesWidth(633);
        wideFromTheStart = barPixels(stage);
    }
    Stage stage;
    // Painting at the default width of 360 first is what gives the meters a face to keep, and to
    // replace below.
    const std::vector<COLORREF> narrow = barPixels(stage);
    stage.pane.setPropertiesWidth(633);
    const std::vector<COLORREF> wide = barPixels(stage);
    EXPECT_TRUE(wide == wideFromTheStart);
    stage.pane.setPropertiesWidth(360);
    EXPECT_TRUE(barPixels(stage) == narrow);
    // Without this, the two checks above would also pass if the width had no effect on the
    // picture.
    EXPECT_FALSE(wide == narrow);
}

} // namespace
