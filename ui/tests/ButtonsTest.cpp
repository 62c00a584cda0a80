/*
 * Drives the text button, the checkbox and the icon button with simulated mouse input and judges
 * them by the pixels they paint. Outside the scale test, a control is a child of a Stage window,
 * which also records the notifications sent to it. Pixel and pointer positions are in that
 * window's coordinates, so a control's own offset is part of them. Colours are compared within a
 * tolerance, as blending and antialiasing round.
 */
#include "ui/UiControlButtonIcon.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlCheckbox.h"

#include "ui/tests/ScopedDisplayScale.h"
#include "ui/tests/Stage.h"

#include <gtest/gtest.h>

using uitest::close;
using uitest::Stage;

namespace {

CColor lightened(CColor c) {
    lightenColor(c);
    return c;
}
CColor darkened(CColor c) {
    darkenColor(c);
    return c;
}

} // namespace

TEST(TextButton, HoverPressReleaseLeaveAndDisabledColours) {
    Stage stage;
    CUiControlButtonText button;
    button.Create("OK", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &stage.window, 1000);
    // Column 10 is the button's left edge and row 25 its middle height, so this samples the frame.
    // It is a lambda because the colour must be read afresh after each change of state.
    auto border = [&] { return stage.pixel(10, 25); };
    EXPECT_TRUE(close(border(), kUiFrameGrey));

    stage.hoverAt(50, 25);
    EXPECT_TRUE(button.isHovered());
    EXPECT_TRUE(close(border(), lightened(kUiFrameGrey)));

    stage.host.press();
    EXPECT_TRUE(button.isPressed());
    EXPECT_TRUE(close(border(), kUiFrameGrey)); // plain while held
    stage.host.release();
    EXPECT_FALSE(button.isPressed());
    EXPECT_TRUE(close(border(), lightened(kUiFrameGrey)));
    EXPECT_EQ(stage.window.count(WM_COMMAND), 1);
    EXPECT_EQ(LOWORD(stage.window.notes.back().wParam), 1000);
    EXPECT_EQ(HIWORD(stage.window.notes.back().wParam), BN_CLICKED);

    // Leaving while pressed clears both flags.
    stage.host.press();
    stage.host.moveTo(Stage::at(300, 200));
    stage.host.advance(5);
    stage.host.release();
    EXPECT_FALSE(button.isHovered());
    EXPECT_FALSE(button.isPressed());
    EXPECT_TRUE(close(border(), kUiFrameGrey));

    button.EnableWindow(FALSE);
    EXPECT_TRUE(close(border(), darkened(kUiFrameGrey)));
    // Passes on the darkened face, or on a pixel that differs from the normal face because text is
    // there. The firm check of the face is the next one, at x 12, just inside the border.
    EXPECT_TRUE(close(stage.pixel(50, 25), darkened(kUiDarkFace), 3) ||
                !close(stage.pixel(50, 25), kUiDarkFace)); // text may cover the middle
    EXPECT_TRUE(close(stage.pixel(12, 25), darkened(kUiDarkFace)));
}

TEST(TextButton, DoubleClickCountsAsTwoClicks) {
    Stage stage;
    CUiControlButtonText button;
    button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &stage.window, 1001);
    // Windows can deliver the second press as WM_LBUTTONDBLCLK instead of a plain button-down; it
    // has to notify the parent all the same.
    stage.host.doubleClick(Stage::at(50, 25));
    EXPECT_EQ(stage.window.count(WM_COMMAND), 2);
}

TEST(Checkbox, TogglesOnClickAndShowsDisabledState) {
    Stage stage;
    CUiControlCheckbox check;
    check.Create("Loop", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 210, 40),
                 &stage.window, 1002);
    const int side = check.getIconSize();
    const int top = 10 + (30 - side) / 2;
    // The icon's outline runs along its left edge.
    auto iconInk = [&] {
        // Takes the brightest red value in the left half of the icon's middle row, so the test
        // need not know the exact column of the outline.
        int brightest = 0;
        for (int x = 10; x < 10 + side / 2; ++x)
            brightest = std::max(brightest, int{stage.pixel(x, top + side / 2).red});
        return brightest;
    };
    const int enabled = iconInk();
    EXPECT_GT(enabled, 120);
    EXPECT_LE(enabled, 231);
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    stage.host.click(Stage::at(20, 25));
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    // The checked icon has a tick in the middle of the box.
    EXPECT_GT(stage.pixel(10 + side / 2, top + side / 2).red, 100);

    check.EnableWindow(FALSE);
    const int disabled = iconInk();
    EXPECT_LE(disabled, 161);
    EXPECT_LT(disabled, enabled);
}

TEST(Checkbox, SizesFollowTheScale) {
    uitest::ScopedDisplayScale displayScale(1.5);
    CUiControlCheckbox check;
    // The sizes are read without creating a window, so they have to come from the scale set above
    // and not from a device context.
    EXPECT_EQ(check.getFontPixels(), 18);
    EXPECT_EQ(check.getIconSize(), 25);
}

TEST(IconButton, CentresTheIconAndHighlightsOnHover) {
    Stage stage;
    CUiControlButtonIcon button;
    const CColorPair background(CColor(50));
    ASSERT_TRUE(button.create(getUiFolder() + "/icons/gen_stop.svg", "", CRect(0, 0, 40, 40), 24,
                              &stage.window, 20033, background));
    // gen_stop is a filled square in the middle of its 24 x 24 grid: at (8..32).
    EXPECT_TRUE(close(stage.pixel(20, 20), CColor(230), 3));
    EXPECT_TRUE(close(stage.pixel(2, 2), CColor(50)));
    // (2, 2) is on the button but outside the centred icon, so it shows the background and its
    // highlight alone.
    stage.hoverAt(2, 2);
    EXPECT_TRUE(button.isHovered());
    // 50 under grey 140 at 45 %.
    EXPECT_TRUE(close(stage.pixel(2, 2), CColor(90), 2));
    button.EnableWindow(FALSE);
    EXPECT_TRUE(close(stage.pixel(20, 20), CColor(160), 3));
}

TEST(IconButton, ALabelMovesTheIconUpWithItsLineBelow) {
    Stage stage;
    const std::string icon = getUiFolder() + "/icons/gen_stop.svg";
    const CColorPair background(CColor(50));
    CUiControlButtonIcon labelled, bare;
    // 32-pixel icons in 56 x 60 buttons: with the label the icon's top is at 7, else at 14;
    // the stop square (with its outline) covers about the middle half of the icon.
    labelled.create(icon, "Stop", CRect(0, 0, 56, 60), 32, &stage.window, 1, background);
    bare.create(icon, "", CRect(100, 0, 156, 60), 32, &stage.window, 2, background);
    // The square starts a quarter of 32, or 8 pixels, into the icon: it covers about rows 15 to 31
    // with a label and 22 to 38 without. Row 19 is therefore ink only in the labelled button, and
    // rows 34 and 35 only in the bare one.
    EXPECT_TRUE(close(stage.pixel(28, 19), CColor(230), 3));
    EXPECT_TRUE(close(stage.pixel(128, 19), CColor(50), 3));
    EXPECT_TRUE(close(stage.pixel(128, 34), CColor(230), 3));
    EXPECT_TRUE(close(stage.pixel(28, 35), CColor(50), 3));
    // The label's text shows under the icon.
    bool text = false;
    // The labelled icon ends at 7 + 32 = 39, so bright pixels from row 40 on belong to the text.
    for (int y = 40; y < 58; ++y)
        for (int x = 10; x < 46; ++x)
            text |= stage.pixel(x, y).red > 150;
    EXPECT_TRUE(text);
}
