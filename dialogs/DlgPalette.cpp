/*
 * Lets the user pick one colour from a fixed grid. OnInitDialog works out the cells once, for the
 * space above the separator, and painting, hovering and clicking all go by that list. A mouse move
 * sets the hovered index, OnPaint marks that cell, and a click copies its colour to chosenColor
 * before the dialog ends.
 */
#include "dialogs/DlgPalette.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"

namespace {

constexpr int kSeparatorId = 1224;
// Multiplied by the rows 0 to 6, so the hues run from 0 to about 0.771.
constexpr float kHueStep = 0.12857142f;
constexpr float kSaturations[] = {1.0f, 0.7f, 0.4f};
constexpr float kLightnesses[] = {0.7f, 0.5f, 0.3f};

void registerPaletteTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Select a Color";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 250;
        dialog.cy = 225;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        dialog.items = {
            {"Static", "", kSeparatorId, shown, 18, 185, 214, 2},
            {"Button", "Cancel", IDCANCEL, shown | WS_TABSTOP | BS_PUSHBUTTON, 99, 205, 52, 15},
        };
        platform::window::registerDialogTemplate(kDlgPaletteTemplate, dialog);
    });
}

// A cell's frame of width pixels inside its rectangle, then its colour within.
void paintCell(CDC& dc, const CDlgPalette::Cell& cell, COLORREF frame, int width) {
    // The frame lies inside the cell's own rectangle: a 3-pixel hover frame on a 25-pixel cell
    // leaves 19 pixels of colour and never touches a neighbour.
    dc.FillSolidRect(&cell.rect, frame);
    CRect inner = cell.rect;
    inner.DeflateRect(width, width);
    dc.FillSolidRect(&inner, cell.color.toColorRef());
}

} // namespace

CDlgPalette::CDlgPalette() : CUiDialog(kDlgPaletteTemplate) {
    mapHandler<WM_PAINT>(&CDlgPalette::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CDlgPalette::OnEraseBkgnd);
    mapHandler<WM_MOUSEMOVE>(&CDlgPalette::OnMouseMove);
    mapHandler<WM_MOUSELEAVE>(&CDlgPalette::OnMouseLeave);
    mapHandler<WM_LBUTTONDOWN>(&CDlgPalette::OnLButtonDown);
    registerPaletteTemplate();
}

std::vector<CDlgPalette::Cell> CDlgPalette::buildGrid(const CRect& area) {
    // Sizes are cut to whole pixels before the layout, so all cells come out equal. At scale 1 the
    // grid is 9 * 25 + 8 * 12 = 321 wide and 7 * 25 + 6 * 12 = 247 high; an area 500 wide gives x0
    // = (500 - 321) / 2 = 89.
    const int c = static_cast<int>(25 * g_dpiScale);
    const int g = static_cast<int>(12 * g_dpiScale);
    const int x0 = (area.right - 9 * c - 8 * g - area.left) / 2;
    const int y0 = (area.bottom - area.top - 6 * g - 7 * c) / 2;
    std::vector<Cell> cells;
    cells.reserve(kRows * kColumns);
    for (int r = 0; r < kRows; ++r) {
        for (int k = 0; k < kColumns; ++k) {
            const int left = x0 + k * (c + g);
            const int top = y0 + r * (c + g);
            // Saturation changes every three columns and lightness within each three: column 5
            // takes saturation 5 / 3 = 1, which is 0.7, and lightness 5 % 3 = 2, which is 0.3.
            const CColorHsl hsl(static_cast<float>(r) * kHueStep, kSaturations[k / 3],
                                kLightnesses[k % 3]);
            cells.push_back({CRect(left, top, left + c, top + c), hsl.toColor()});
        }
    }
    return cells;
}

void CDlgPalette::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSeparatorId, m_separator);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CDlgPalette::OnInitDialog() {
    CUiDialog::OnInitDialog();
    CRect separator;
    m_separator.GetWindowRect(&separator);
    ScreenToClient(&separator);
    GetClientRect(&m_gridArea);
    m_gridArea.bottom = separator.top;
    m_cells = buildGrid(m_gridArea);
    m_hovered = -1;
    return TRUE;
}

// Gives -1 over gaps and margins. Cells do not overlap, so the first hit is the only one.
int CDlgPalette::cellAt(CPoint point) const {
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].rect.PtInRect(point))
            return static_cast<int>(i);
    }
    return -1;
}

void CDlgPalette::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    // OnEraseBkgnd clears nothing, so the background has to be drawn here, before the cells.
    drawBox(&dc, buffer.client(), CColor(0), kUiDialogGradient, 0, 0, 1.0);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (static_cast<int>(i) == m_hovered)
            paintCell(dc, m_cells[i], RGB(255, 255, 255), 3);
        else
            paintCell(dc, m_cells[i], RGB(200, 200, 200), 1);
    }
}

void CDlgPalette::OnMouseMove(UINT, CPoint point) {
    // WM_MOUSELEAVE arrives only when tracking was asked for; without it a cell would stay marked
    // after the pointer had left.
    startHoverTracking(this, false);
    m_hovered = cellAt(point);
    InvalidateRect(&m_gridArea, FALSE);
}

void CDlgPalette::OnMouseLeave() {
    m_hovered = -1;
    InvalidateRect(&m_gridArea, FALSE);
}

void CDlgPalette::OnLButtonDown(UINT, CPoint) {
    // The click goes by the cell of the last mouse move, not by its own point. Over a gap that is
    // -1 and nothing happens.
    if (m_hovered < 0)
        return;
    chosenColor = m_cells[m_hovered].color;
    EndDialog(IDOK);
}
