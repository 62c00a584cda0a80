#include "ui/UiCommands.h"

#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

CUiCommands::CUiCommands() : m_fontPixels(static_cast<int>(g_dpiScale * kUiFontSize * 1.4)) {
    mapHandler<WM_PAINT>(&CUiCommands::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiCommands::OnEraseBkgnd);
    mapHandler<WM_MOUSEMOVE>(&CUiCommands::OnMouseMove);
    mapHandler<WM_MOUSEHOVER>(&CUiCommands::OnMouseHover);
    mapHandler<WM_MOUSELEAVE>(&CUiCommands::OnMouseLeave);
    mapHandler<WM_LBUTTONDOWN>(&CUiCommands::OnLButtonDown);
    mapHandler<WM_LBUTTONDBLCLK>(&CUiCommands::OnLButtonDblClk);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
}

void CUiCommands::addCommand(const std::string& text, const std::string& iconFolder,
                             const std::string& iconFile) {
    if (getRowCount() >= kMaxRows)
        return;
    Row row;
    row.text = text;
    row.icon.setHandle(getSvgIcon(iconFolder + iconFile));
    m_rows.push_back(std::move(row));
}

void CUiCommands::updateLayout() {
    const CRect client(clientRectOf(this));
    // Without rows there is nothing to lay out.
    m_rowHeight = m_rows.empty() ? 0 : client.Height() / getRowCount();
    m_rowWidth = client.Width();
}

void CUiCommands::OnMouseMove(UINT, CPoint point) {
    if (!m_tracking)
        m_tracking = startHoverTracking(this, true);
    // Before the layout no row can be under the mouse.
    m_hover = m_rowHeight > 0 ? point.y / m_rowHeight : -1;
    Invalidate(FALSE);
}

void CUiCommands::OnMouseHover(UINT, CPoint) {
    Invalidate(FALSE);
}

void CUiCommands::OnMouseLeave() {
    m_tracking = 0;
    m_hover = -1;
    Invalidate(FALSE);
}

void CUiCommands::OnLButtonDown(UINT, CPoint) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(UWM_COMMAND_ROW, static_cast<WPARAM>(m_hover), 0);
}

void CUiCommands::OnPaint() {
    CPaintDC paint(this);
    const CRect client(clientRectOf(this));
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = dc.SelectObject(&bitmap);

    drawBox(&dc, client, CColor(0), getParentGradientColors(this), 0, 0, 1.0);
    if (m_hover >= 0) {
        const CRect hover(0, m_hover * m_rowHeight, m_rowWidth, (m_hover + 1) * m_rowHeight);
        dc.FillSolidRect(&hover, RGB(110, 110, 110));
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&m_font);
    const double padding = kUiPadding * g_dpiScale;
    const int side = static_cast<int>(m_rowHeight - 2 * padding);
    for (int i = 0; i < getRowCount(); ++i) {
        const int top = i * m_rowHeight + (m_rowHeight - side) / 2;
        m_rows[i].icon.draw(&dc, padding, static_cast<double>(top), padding + side,
                            static_cast<double>(top + side), false);
        dc.SetTextColor(i == m_hover ? RGB(255, 255, 255) : RGB(230, 230, 230));
        CRect text(static_cast<int>(2 * padding + side), i * m_rowHeight, m_rowWidth,
                   (i + 1) * m_rowHeight);
        text.DeflateRect(scaledPixels(kUiPadding), 0);
        dc.DrawText(m_rows[i].text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(old);
}
