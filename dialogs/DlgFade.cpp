/*
 * Lets the user choose a fade curve by tile and type its length, and leaves the results in curve
 * and length. A tile's index is also its curve number, so layout, hit test, choice and painting
 * share the one order of m_tiles. The tiles are empty until OnInitDialog lays them out. Mouse
 * moves then set m_hovered, which the click handlers take as their target, and the tiles are
 * invalidated for OnPaint to draw anew. Typed lengths go through takeLength, from a commit or from
 * OnOK.
 */
#include "dialogs/DlgFade.h"

#include "core/base/FadeCurves.h"
#include "core/base/TimeTexts.h"
#include "platform/window/MessagePayload.h"
#include "ui/AppView.h"
#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kNumericInput = 1;

COLORREF grey(int level) {
    return RGB(level, level, level);
}

} // namespace

CDlgFade::CDlgFade() : CUiDialog(IDD_FADE_DIALOG) {
    mapHandler<WM_PAINT>(&CDlgFade::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CDlgFade::OnEraseBkgnd);
    mapHandler<WM_MOUSEMOVE>(&CDlgFade::OnMouseMove);
    mapHandler<WM_MOUSELEAVE>(&CDlgFade::OnMouseLeave);
    mapHandler<WM_LBUTTONUP>(&CDlgFade::OnLButtonUp);
    mapHandler<WM_LBUTTONDBLCLK>(&CDlgFade::OnLButtonDblClk);
    registerFadeDialogTemplate();
    createUiFont(m_nameFont, kUiFontSize, false);
    mapCommand(IDC_FADE_HELP, [] {
        if (CAppView* view = getActiveAppView()) {
            // The topic is lent by address, so it has to stay alive until the send returns.
            std::string topic = "SegmentAutoFade";
            view->sendToView(UWM_SHOW_HELP, platform::window::lentW(&topic), 0);
        }
    });
    mapMessage(UWM_VALUE_COMMITTED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // The payload is not const: takeLength writes the tidied text back into the sender's
        // string.
        if (auto* text = platform::window::borrowedPayload<std::string>(wParam))
            takeLength(*text);
        return 0;
    });
}

CDlgFade::Tiles CDlgFade::layoutTiles(const CRect& frame, int clientWidth) {
    const int w = frame.Width();
    const int h = frame.Height();
    const int gap = frame.left;
    // Half of what four tiles and three gaps leave over. With gap 10, w 50 and a client of 300
    // this is (300 + 10 - 240) / 2 = 35, which also serves as the top margin.
    const int x0 = (clientWidth + gap - 4 * (gap + w)) / 2;
    Tiles tiles;
    for (int i = 0; i < 4; ++i) {
        const int left = x0 + i * (gap + w);
        tiles[i] = CRect(left, x0, left + w, x0 + h);
        // The double gap between the rows makes room for the curve names that paintTile writes
        // under the tiles.
        tiles[4 + i] = CRect(left, x0 + h + 2 * gap, left + w, x0 + 2 * h + 2 * gap);
    }
    return tiles;
}

void CDlgFade::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FADE_LENGTH_LABEL, m_lengthLabel);
    DDX_Control(pDX, IDC_FADE_LENGTH, m_length);
    DDX_Control(pDX, IDC_FADE_SEPARATOR_TOP, m_separatorTop);
    DDX_Control(pDX, IDC_FADE_SEPARATOR_BOTTOM, m_separatorBottom);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_FADE_HELP, m_help);
}

BOOL CDlgFade::OnInitDialog() {
    // The base call comes before the first use of m_length, which is bound through DoDataExchange.
    CUiDialog::OnInitDialog();
    SetWindowText(caption);
    m_length.setInputMode(kNumericInput);
    m_length.setFormat("%.2f");
    m_length.setText(formatStdString("%.2lf", length));
    CRect frame;
    GetDlgItem(IDC_FADE_TILE_FRAME)->GetWindowRect(&frame);
    // The window rectangle is in screen coordinates, but layoutTiles reads its left edge as the
    // gap and so needs it relative to the client.
    ScreenToClient(&frame);
    CRect client;
    GetClientRect(&client);
    m_tiles = layoutTiles(frame, client.Width());
    m_hovered = -1;
    return TRUE;
}

// A text that reads as no finite number (an empty box, or digits past the double range)
// keeps the length: an infinite one could not be saved and read back.
void CDlgFade::takeLength(std::string& text) {
    double seconds = 0.0;
    if (std::sscanf(text.c_str(), "%lf", &seconds) == 1 && std::isfinite(seconds))
        length = seconds;
    // Only the text is rounded: "3.456" is shown as 3.46 while length keeps 3.456. After a
    // rejected entry this brings the old length back.
    text = formatStdString("%2.2lf", length);
    // A commit by Enter leaves the box; one by a focus loss has left it already.
    if (GetFocus() == &m_length)
        SetFocus();
}

// OK clicked while the box is still being edited takes what it shows.
void CDlgFade::OnOK() {
    if (m_length.isEditing()) {
        std::string text = m_length.getText();
        takeLength(text);
    }
    CUiDialog::OnOK();
}

int CDlgFade::tileAt(CPoint point) const {
    for (int i = 0; i < kTileCount; ++i) {
        if (m_tiles[i].PtInRect(point))
            return i;
    }
    return -1;
}

void CDlgFade::invalidateTiles() {
    // No erase is asked for, as OnPaint covers the whole client itself.
    for (const CRect& tile : m_tiles)
        InvalidateRect(&tile, FALSE);
}

void CDlgFade::OnMouseMove(UINT, CPoint point) {
    startHoverTracking(this, false);
    m_hovered = tileAt(point);
    invalidateTiles();
}

void CDlgFade::OnMouseLeave() {
    m_hovered = -1;
    invalidateTiles();
}

void CDlgFade::OnLButtonUp(UINT, CPoint) {
    // The target is the tile of the last mouse move, not the click's own point; off the tiles the
    // click changes nothing.
    if (m_hovered < 0)
        return;
    curve = m_hovered;
    invalidateTiles();
}

void CDlgFade::OnLButtonDblClk(UINT, CPoint) {
    if (m_hovered < 0)
        return;
    curve = m_hovered;
    invalidateTiles();
    EndDialog(IDOK);
}

void CDlgFade::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    drawBox(&dc, buffer.client(), CColor(0), kUiDialogGradient, 0, 0, 1.0);
    for (int t = 0; t < kTileCount; ++t)
        paintTile(dc, t);
}

void CDlgFade::paintTile(CDC& dc, int t) {
    const CRect& tile = m_tiles[t];
    const bool chosen = t == curve;
    const bool hovered = t == m_hovered;
    // Chosen wins over hovered, so the picked tile keeps its thick frame and dark fill under the
    // pointer.
    CPen frame(PS_SOLID, chosen ? 3 : hovered ? 2 : 1, grey(chosen ? 180 : hovered ? 160 : 150));
    CBrush fill(grey(chosen ? 40 : hovered ? 60 : 80));
    dc.SelectObject(&frame);
    dc.SelectObject(&fill);
    dc.Rectangle(&tile);

    // The cast comes before the doubling: a product of 14.4 gives a band of 28.
    const int band = 2 * static_cast<int>(g_dpiScale * kUiFontSize * 1.2);
    CRect name(tile.left, tile.bottom, tile.right, tile.bottom + band);
    dc.SelectObject(&m_nameFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(grey(180));
    dc.DrawText(getFadeCurveName(t), &name, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    CRect inner = tile;
    inner.DeflateRect(2, 2);
    CPen dotted(PS_DOT, 1, grey(200));
    dc.SelectObject(&dotted);
    const CPoint middle = inner.CenterPoint();
    dc.MoveTo(inner.left, middle.y);
    dc.LineTo(inner.right, middle.y);
    dc.MoveTo(middle.x, inner.top);
    dc.LineTo(middle.x, inner.bottom);
    // The pens and the brush end with this call while the dc goes on to the next tile, so they
    // must not stay selected. The font is a member and may.
    dc.SelectObject(static_cast<CPen*>(nullptr));
    dc.SelectObject(static_cast<CBrush*>(nullptr));

    const auto form = static_cast<TypeFadeCurve>(t);
    if (mode == 0 || mode == 2)
        drawFadeCurve(&dc, false, inner, form, CColor(230), 1);
    if (mode == 1 || mode == 2)
        drawFadeCurve(&dc, true, inner, form, CColor(230), 1);
}
