/*
 * Checks the label, separator, progress bar and slider through both their computed geometry and
 * the pixels they paint. Geometry getters answer in the control's own client coordinates, while
 * Stage pixels are in the parent window's, so the tests add the control's offset of 10 when they
 * go from one to the other. The gradient tests depend on the parent's size: a label has to
 * continue the dialog's vertical gradient at its own height, so that no seam shows.
 */
#include "ui/UiControlLabel.h"
#include "ui/UiControlProgress.h"
#include "ui/UiControlSeparator.h"
#include "ui/UiControlSlider.h"

#include "ui/tests/Stage.h"

#include <gtest/gtest.h>

using uitest::close;
using uitest::Stage;

namespace {

// Whether anything but the colour shows inside the rectangle.
bool inkIn(Stage& stage, const CRect& r, const CColor& background) {
    // Right and bottom are exclusive, as usual for a RECT, so neighbouring strips can share an
    // edge without testing a pixel twice.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!close(stage.pixel(x, y), background, 4))
                return true;
    return false;
}

} // namespace

TEST(Label, FlatMultiLineKeepsPaddingOnAllSides) {
    Stage stage;
    CUiControlLabel label;
    label.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 110), &stage.window);
    label.setStyle(false, false, false);
    label.setText(std::string(200, 'W'));
    stage.host.render(stage.window.m_hWnd);
    const CRect inside(10, 10, 210, 110);
    // The text is one long word without spaces, which has to wrap to stay inside. The four strips
    // below are each 9 pixels wide and follow the label's edges; text that ran too far to the
    // right or down would leave ink in one of them.
    EXPECT_TRUE(inkIn(stage, CRect(19, 19, 201, 101), kUiFlatFace));
    EXPECT_FALSE(inkIn(stage, CRect(10, 10, 210, 19), kUiFlatFace));
    EXPECT_FALSE(inkIn(stage, CRect(10, 10, 19, 110), kUiFlatFace));
    EXPECT_FALSE(inkIn(stage, CRect(201, 10, 210, 110), kUiFlatFace));
    EXPECT_FALSE(inkIn(stage, CRect(10, 101, 210, 110), kUiFlatFace));
}

TEST(Label, ShownTextWinsOverTheWindowText) {
    Stage stage;
    CUiControlLabel label;
    label.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 40), &stage.window);
    label.setStyle(false, true, false);
    label.SetWindowText("window");
    label.setShownText("shown");
    EXPECT_EQ(label.getText(), "shown");
    EXPECT_EQ(label.GetWindowTextString(), "window");
    label.setShownText("");
    EXPECT_TRUE(inkIn(stage, CRect(19, 10, 201, 40), kUiFlatFace)); // the window text
}

TEST(Label, GradientBackgroundMatchesTheDialog) {
    Stage stage(400, 300);
    CUiControlLabel top, bottom;
    top.Create("", WS_CHILD | WS_VISIBLE, CRect(300, 0, 400, 20), &stage.window);
    bottom.Create("", WS_CHILD | WS_VISIBLE, CRect(300, 280, 400, 300), &stage.window);
    // The dialog runs from 70 at the top to 40 at the bottom. The first label starts at row 0 and
    // the second ends at row 300, so one end of each pair is known exactly.
    EXPECT_TRUE(close(getParentGradientColors(&top).first, CColor(70), 0));
    EXPECT_TRUE(close(getParentGradientColors(&bottom).second, CColor(40), 0));
    EXPECT_TRUE(close(stage.pixel(350, 0), CColor(70), 1));
    EXPECT_TRUE(close(stage.pixel(350, 299), CColor(40), 1));
}

TEST(Separator, LineAlongTheLongerEdge) {
    struct Case {
        RECT client, line;
    };
    // The line is one pixel thick and lies at the left or top edge, whatever the control's
    // thickness. A square has no longer edge and gets the vertical line: 10 x 10 gives 1 x 10.
    const Case cases[] = {
        {{0, 0, 100, 1}, {0, 0, 100, 1}},
        {{0, 0, 1, 100}, {0, 0, 1, 100}},
        {{0, 0, 10, 10}, {0, 0, 1, 10}},
        {{0, 0, 100, 8}, {0, 0, 100, 1}},
    };
    for (const Case& c : cases) {
        const RECT line = CUiControlSeparator::lineRect(c.client);
        EXPECT_EQ(line.left, c.line.left);
        EXPECT_EQ(line.top, c.line.top);
        EXPECT_EQ(line.right, c.line.right);
        EXPECT_EQ(line.bottom, c.line.bottom);
    }
    Stage stage;
    CUiControlSeparator separator;
    separator.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 50, 110, 58), &stage.window, 0);
    EXPECT_TRUE(close(stage.pixel(50, 50), kUiAccentColor, 0));
    EXPECT_FALSE(close(stage.pixel(50, 52), kUiAccentColor, 20));
}

TEST(Progress, PercentTextIsRounded) {
    struct Case {
        double progress;
        bool twoDecimals;
        const char* text;
    };
    // Without decimals the number is padded to three places, so the text keeps a width of four
    // characters from "  0%" to "100%". Rounding is to the nearest value: 0.289 is 28.9 and gives
    // 29, and 0.9999 already shows as 100%.
    const Case cases[] = {
        {0.5, true, "50.00%"},   {0.05, false, "  5%"},     {0.289, false, " 29%"},
        {0.9999, false, "100%"}, {0.12345, true, "12.35%"}, {0, false, "  0%"},
    };
    for (const Case& c : cases) {
        CUiControlProgress progress;
        progress.setTwoDecimals(c.twoDecimals);
        progress.setProgress(c.progress);
        EXPECT_EQ(progress.getProgressText(), c.text) << c.progress;
    }
}

TEST(Progress, BarStartsAfterTheTextOrAtTheInset) {
    Stage stage;
    CUiControlProgress progress;
    progress.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 40), &stage.window);
    progress.setProgress(0.5);
    RECT bar = progress.barRect();
    EXPECT_EQ(bar.left, 60);
    // The control is 200 wide and the bar may reach 196, an inset of 4. With text it starts at 60,
    // so half progress ends at 60 + 68 = 128: client column 80 is filled and column 150 is not.
    // Without text it runs from 4 to 100.
    EXPECT_EQ(bar.right, 60 + (196 - 60) / 2);
    EXPECT_TRUE(close(stage.pixel(10 + 80, 25), CColor(255, 150, 0), 0));
    EXPECT_TRUE(close(stage.pixel(10 + 150, 25), kUiFlatFace, 0));
    progress.setShowText(false);
    bar = progress.barRect();
    EXPECT_EQ(bar.left, 4);
    EXPECT_EQ(bar.right, 4 + (196 - 4) / 2);
}

TEST(Slider, LayoutAndDisabledLook) {
    Stage stage;
    CUiControlSlider slider;
    slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &stage.window, 1003);
    slider.SetRange(0, 100);
    slider.SetPos(50);
    EXPECT_TRUE(slider.isHorizontal());
    // The channel is 120 of the control's 200 pixels; the vertical slider below has the same ratio
    // along its height.
    EXPECT_EQ(slider.getChannelSize().cx, 120);
    EXPECT_EQ(slider.getChannelSize().cy, 4);
    EXPECT_EQ(slider.getThumbSize().cx, 15);
    EXPECT_EQ(slider.getThumbSize().cy, 26);
    EXPECT_EQ(slider.GetThumbLength(), 30);

    CRect thumb;
    slider.GetThumbRect(&thumb);
    const int cx = 10 + thumb.CenterPoint().x;
    stage.host.render(stage.window.m_hWnd);
    EXPECT_TRUE(close(stage.pixel(cx, 25), kUiSliderThumb, 1));

    slider.EnableWindow(FALSE);
    CColor dark = kUiSliderThumb;
    darkenColor(dark);
    EXPECT_TRUE(close(stage.pixel(cx, 25), dark, 1));
    // No visible border: the thumb's edge has the fill colour.
    EXPECT_TRUE(close(stage.pixel(cx - 7, 25), dark, 1));
    // The pointer is on the slider but 10 pixels left of the thumb's centre. A disabled slider
    // must not take the hover colour.
    stage.hoverAt(cx - 10, 25);
    EXPECT_TRUE(close(stage.pixel(cx, 25), dark, 1));

    CUiControlSlider vertical;
    vertical.Create(WS_CHILD | WS_VISIBLE | TBS_VERT, CRect(300, 10, 330, 210), &stage.window,
                    1004);
    EXPECT_FALSE(vertical.isHorizontal());
    EXPECT_EQ(vertical.getThumbSize().cx, 22);
    EXPECT_EQ(vertical.getChannelSize().cy, 120);
}

TEST(Slider, HoverPaintsTheThumbInTheDarkenedAccent) {
    Stage stage;
    CUiControlSlider slider;
    slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &stage.window, 1003);
    slider.SetRange(0, 100);
    slider.SetPos(50);
    CRect thumb;
    slider.GetThumbRect(&thumb);
    const int cx = 10 + thumb.CenterPoint().x;
    // The pointer is far to the left of the thumb, which stands at mid-range, so hovering anywhere
    // on the control has to colour the thumb.
    stage.hoverAt(30, 25);
    EXPECT_TRUE(slider.isHovered());
    CColor accent = kUiControlAccent;
    darkenColor(accent);
    EXPECT_TRUE(close(stage.pixel(cx, 25), accent, 1));
}

namespace {

// A parameter row between the dialog and its controls.
class Row : public CWnd, public IUiParameterRow {};

} // namespace

TEST(Label, GradientOfAControlInAParameterRowIsTheDialogs) {
    Stage stage(400, 300);
    Row row;
    row.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 150, 400, 300), &stage.window, 0);
    CUiControlLabel label;
    label.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 150), &row);
    // The row covers the lower half of the 300-pixel dialog and the label fills the row. Measured
    // against the dialog, the label starts halfway between 70 and 40, at 55, and ends at 40.
    // Measured against the row it would wrongly start at 70.
    const CColorPair colors = getParentGradientColors(&label);
    CColor middle;
    middle.setBlend(CColor(70), CColor(40), 0.5);
    EXPECT_TRUE(close(colors.first, middle, 0));
    EXPECT_TRUE(close(colors.second, CColor(40), 0));
}
