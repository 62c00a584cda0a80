/*
 * Opens the palette dialog modally and drives it from a callback queued beforehand, which runs
 * once the dialog's own loop is idle. The callback moves and clicks the pointer and reads pixels
 * while the window exists, and the checks follow when DoModal has returned. The callback must
 * therefore end the dialog itself, by IDCANCEL or by a click on a cell. Cells are addressed as row
 * * 9 + column throughout.
 */
#include "dialogs/DlgPalette.h"

#include "DialogStage.h"

#include <gtest/gtest.h>

using dialogtest::DialogStage;

namespace {

CColor pixelOf(DialogStage& stage, const CWnd& dialog, CPoint point) {
    return CColor::fromColorRef(stage.host.pixel(dialog.m_hWnd, point.x, point.y));
}

// Allows one step of rounding per channel, as colours go from hue, saturation and lightness to
// whole bytes: 76 matches 77, but 75 does not.
bool near(const CColor& a, const CColor& b) {
    return std::abs(a.red - b.red) <= 1 && std::abs(a.green - b.green) <= 1 &&
           std::abs(a.blue - b.blue) <= 1;
}

} // namespace

// Rows step the hue by a seventh of the circle less a little; columns go through three
// saturations, each at three lightnesses. The grid sits centred above the separator.
TEST(DlgPaletteTest, CellsFollowTheHueRowsAndTheSaturationAndLightnessColumns) {
    DialogStage stage;
    CDlgPalette dialog;
    dialog.m_pParentWnd = &stage.owner;
    std::vector<CDlgPalette::Cell> cells;
    CRect area;
    stage.host.whenIdle([&] {
        cells = dialog.cells();
        area = dialog.gridArea();
        dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(cells.size(), 63u);
    // 250 x 225 dialog units at scale 1; the separator's top at 185 units.
    EXPECT_EQ(area, CRect(0, 0, 375, 301));
    // Cells are 25 pixels square at a pitch of 37, which leaves gaps of 12. Nine columns end at 27
    // + 8 * 37 + 25 = 348, so 27 pixels remain on the right of 375, the same as on the left.
    EXPECT_EQ(cells[0].rect, CRect(27, 27, 52, 52));
    EXPECT_EQ(cells[62].rect, CRect(27 + 8 * 37, 27 + 6 * 37, 52 + 8 * 37, 52 + 6 * 37));

    struct Case {
        int row, column;
        CColor rgb;
    };
    const Case anchors[] = {
        {0, 0, CColor(255, 102, 102)}, // red, saturation 1, lightness 0.7
        {0, 1, CColor(255, 0, 0)},     // lightness 0.5
        {0, 2, CColor(153, 0, 0)},     // lightness 0.3
        {3, 1, CColor(0, 255, 80)},    // hue 3 x 0.12857142: a green
        {0, 7, CColor(179, 77, 77)},   // saturation 0.4, lightness 0.5
    };
    for (const Case& c : anchors) {
        const CColor& found = cells[c.row * 9 + c.column].color;
        EXPECT_TRUE(near(found, c.rgb)) << c.row << "," << c.column << ": " << int(found.red) << " "
                                        << int(found.green) << " " << int(found.blue);
    }
    for (int r = 0; r < 7; ++r) {
        for (int k = 0; k < 9; ++k) {
            const CColorHsl hsl = cells[r * 9 + k].color.toHsl();
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(k));
            // k % 3 picks the lightness and k / 3 the saturation: column 7 gives 1 and 2, so 0.5
            // and 0.4. Row 0 has no hue check, as red lies where the hue circle wraps.
            EXPECT_NEAR(hsl.lightness, (k % 3 == 0 ? 0.7 : k % 3 == 1 ? 0.5 : 0.3), 0.01);
            EXPECT_NEAR(hsl.saturation, (k / 3 == 0 ? 1.0 : k / 3 == 1 ? 0.7 : 0.4), 0.02);
            if (r > 0) {
                EXPECT_NEAR(hsl.hue, r * 0.12857142, 0.01);
            }
        }
    }
}

TEST(DlgPaletteTest, TheHoveredCellIsFramedWhiteAndAClickTakesItsColour) {
    DialogStage stage;
    CDlgPalette dialog;
    dialog.m_pParentWnd = &stage.owner;
    // The -2 start values differ from -1, the answer for no cell, so a callback that never ran
    // cannot pass.
    int hovered = -2, afterLeave = -2, betweenCells = -2;
    CColor frame, inside, neighbourEdge, beforeHover;
    bool openAfterGapClick = false;
    stage.host.whenIdle([&] {
        const auto& cells = dialog.cells();
        const CRect cell = cells[10].rect;
        beforeHover = pixelOf(stage, dialog, CPoint(cell.left + 1, cell.top + 1));
        stage.host.moveTo(DialogStage::screenOf(dialog, cell.CenterPoint()));
        hovered = dialog.hoveredCell();
        // Two pixels in is past the plain 1-pixel frame, so white here shows that hovering
        // thickens the frame as well as recolouring it.
        frame = pixelOf(stage, dialog, CPoint(cell.left + 2, cell.top + 2));
        inside = pixelOf(stage, dialog, cell.CenterPoint());
        const CRect next = cells[11].rect;
        neighbourEdge = pixelOf(stage, dialog, CPoint(next.left, next.top + 5));
        // The gap between cells 10 and 11.
        stage.clickAt(dialog, CPoint(cell.right + 4, cell.CenterPoint().y));
        betweenCells = dialog.hoveredCell();
        openAfterGapClick = dialog.IsWindowVisible() != FALSE;
        dialog.SendMessage(WM_MOUSELEAVE, 0, 0);
        afterLeave = dialog.hoveredCell();
        stage.clickAt(dialog, cells[40].rect.CenterPoint());
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(hovered, 10);
    EXPECT_EQ(frame, CColor(255, 255, 255));
    EXPECT_TRUE(near(beforeHover, dialog.cells()[10].color)) << "inside a 1-pixel frame";
    EXPECT_TRUE(near(inside, dialog.cells()[10].color));
    EXPECT_EQ(neighbourEdge, CColor(200, 200, 200));
    EXPECT_EQ(betweenCells, -1);
    EXPECT_TRUE(openAfterGapClick);
    EXPECT_EQ(afterLeave, -1);
    EXPECT_EQ(dialog.chosenColor, dialog.cells()[40].color);
}
