/*
 * Implements a scrolling list that paints its rows off screen and takes mouse, wheel and keyboard
 * input. The scroll model holds the position as a fraction of the whole row count, so the first
 * visible row is the count times the position. OnSize divides the window into row area and scroll
 * bar, and resetGeometry passes the bar's area and the row count to the model. Mouse moves set the
 * hover row, a press turns it into the selection, and notifySelection tells the parent.
 */
#include "ui/UiControlList.h"

#include "platform/window/MessagePayload.h"
#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/MainWindowKeys.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

#include <algorithm>

CUiControlList::CUiControlList()
    : m_fontPixels(scaledPixels(kUiControlFontSize)),
      m_rowHeight(static_cast<int>(m_fontPixels * 1.4)),
      m_textInset(scaledPixels(kUiControlMargin + 5)) {
    mapHandler<WM_SIZE>(&CUiControlList::OnSize);
    mapHandler<WM_PAINT>(&CUiControlList::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlList::OnEraseBkgnd);
    mapHandler<WM_MOUSEMOVE>(&CUiControlList::OnMouseMove);
    mapHandler<WM_MOUSELEAVE>(&CUiControlList::OnMouseLeave);
    mapHandler<WM_LBUTTONDOWN>(&CUiControlList::OnLButtonDown);
    mapHandler<WM_LBUTTONUP>(&CUiControlList::OnLButtonUp);
    mapHandler<WM_LBUTTONDBLCLK>(&CUiControlList::OnLButtonDblClk);
    mapHandler<WM_MOUSEWHEEL>(&CUiControlList::OnMouseWheel);
    mapHandler<WM_ENABLE>(&CUiControlList::OnEnable);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
}

// Must run after a change in row count or size, as the model keeps its own copy of both. It also
// returns the view to the top.
void CUiControlList::resetGeometry() {
    m_scroll.setGeometry(true, m_scrollRect.left, m_scrollRect.top, m_scrollRect.right,
                         m_scrollRect.bottom, getCount(), m_rowHeight);
    m_scroll.setPosition(0);
}

// Returns the index of the new row, which is always the last.
int CUiControlList::addItem(const std::string& text) {
    m_rows.push_back({text, 0});
    resetGeometry();
    return getCount() - 1;
}

void CUiControlList::removeItem(int index) {
    if (index < 0 || index >= getCount())
        return;
    if (m_selection == index)
        m_selection = -1;
    m_rows.erase(m_rows.begin() + index);
    if (m_selection >= getCount())
        m_selection = -1;
    resetGeometry();
    Invalidate(FALSE);
}

void CUiControlList::removeAll() {
    m_rows.clear();
    m_selection = -1;
    m_hover = -1;
    resetGeometry();
    Invalidate(FALSE);
}

// Accepts -1 to clear the selection and ignores other indexes out of range. The parent is not
// notified and the view does not scroll.
void CUiControlList::setSelection(int index) {
    if (index != -1 && (index < 0 || index >= getCount()))
        return;
    m_selection = index;
    Invalidate(FALSE);
}

void CUiControlList::getItemText(int index, std::string& text) const {
    text = index >= 0 && index < getCount() ? m_rows[index].text : std::string();
}

int CUiControlList::getItemData(int index) const {
    return index >= 0 && index < getCount() ? m_rows[index].data : 0;
}

void CUiControlList::setItemData(int index, int data) {
    if (index >= 0 && index < getCount())
        m_rows[index].data = data;
}

// The result can be fractional: a height of 100 with rows of 30 gives 3.33. It never exceeds the
// row count, so callers compare the two to see whether all rows fit.
double CUiControlList::visibleRows() const {
    if (m_rowHeight <= 0)
        return 0;
    return std::min(static_cast<double>(m_listRect.Height()) / m_rowHeight,
                    static_cast<double>(getCount()));
}

void CUiControlList::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    CRect inner(0, 0, cx, cy);
    const int margin = static_cast<int>(2 * kUiControlMargin * g_dpiScale);
    inner.DeflateRect(margin, margin);
    m_scrollRect = inner;
    m_scrollRect.left = inner.right - scaledPixels(20);
    m_listRect = inner;
    // The row area ends where the bar begins, so a point cannot hit both.
    m_listRect.right = m_scrollRect.left;
    resetGeometry();
    Invalidate(FALSE);
}

// Scrolls by the least amount needed. With 10 rows, 4 visible and position 0.2, rows 2 to 5 show:
// selecting row 7 sets (7 - 3) / 10 = 0.4, showing 4 to 7, and selecting row 1 sets 0.1.
void CUiControlList::scrollSelectionIntoView() {
    const int n = getCount();
    const double v = visibleRows();
    if (m_selection < 0 || n <= v)
        return;
    const double first = n * m_scroll.getPosition();
    const double last = v + first - 1;
    if (first > m_selection)
        m_scroll.setPosition(static_cast<double>(m_selection) / n);
    else if (last < m_selection)
        m_scroll.setPosition((m_selection - (v - 1)) / n);
}

// The parent handles the message before this returns. Without a selection, as when Enter is
// pressed early, the index sent is -1 cast to WPARAM.
void CUiControlList::notifySelection() {
    if (CWnd* parent = GetParent())
        parent->SendMessage(UWM_LIST_SELCHANGE, static_cast<WPARAM>(m_selection),
                            platform::window::lentL(this));
}

void CUiControlList::OnMouseMove(UINT flags, CPoint point) {
    if (!m_tracking)
        m_tracking = startHoverTracking(this, false);
    const int n = getCount();
    // During a drag the moves go to the scroll model even when the pointer is over the rows.
    if (m_listRect.PtInRect(point) && !m_scroll.isDragging() && m_rowHeight > 0) {
        // The scrolled distance is added in pixels: 10 rows at position 0.2 with a row height of
        // 30 add 60.
        const int offset =
            static_cast<int>(point.y - m_listRect.top + n * m_scroll.getPosition() * m_rowHeight);
        const int row = (offset + scaledPixels(kUiControlMargin)) / m_rowHeight;
        // The empty space below the last row counts as no row.
        m_hover = row < n ? row : -1;
    } else {
        m_hover = -1;
        m_scroll.onMouseMove(point.x, point.y);
    }
    Invalidate(FALSE);
    CWnd::OnMouseMove(flags, point);
}

void CUiControlList::OnMouseLeave() {
    m_hover = -1;
    m_tracking = 0;
    Invalidate(FALSE);
}

void CUiControlList::OnLButtonDown(UINT, CPoint point) {
    if (!m_listRect.PtInRect(point) && !m_scrollRect.PtInRect(point))
        return;
    SetFocus();
    // The row comes from the last mouse move, not from this point. Over the scroll bar m_hover is
    // -1, so a press there leaves the selection alone.
    if (m_hover >= 0) {
        m_selection = m_hover;
        scrollSelectionIntoView();
        notifySelection();
    }
    // Capture keeps a drag going when the pointer leaves the window; OnLButtonUp releases it.
    if (m_scroll.onMouseDown(point.x, point.y))
        SetCapture();
    Invalidate(FALSE);
}

void CUiControlList::OnLButtonUp(UINT, CPoint) {
    if (GetCapture() == this)
        ReleaseCapture();
    m_scroll.onMouseUp();
}

// The message carries the list but no row, so the parent has to ask for the selection, which may
// be -1.
void CUiControlList::OnLButtonDblClk(UINT, CPoint) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(UWM_LIST_DBLCLK, platform::window::lentW(this), 0);
}

BOOL CUiControlList::OnMouseWheel(UINT, short delta, CPoint) {
    const int n = getCount();
    if (m_selection < 0 || n <= visibleRows())
        return TRUE;
    // One wheel notch of 120 moves one row: position 0.4 of 10 rows becomes (4 - 1) / 10 = 0.3.
    m_scroll.setPosition((m_scroll.getPosition() * n - delta / WHEEL_DELTA) / n);
    Invalidate(FALSE);
    return TRUE;
}

BOOL CUiControlList::PreTranslateMessage(MSG* msg) {
    // Every key belongs to the list, Enter and Esc included, but for the main window's
    // shortcuts: a click in a panel's list must not leave Ctrl+S dead. None of them is a key
    // the list moves by.
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
        if (offerKeyToMainWindow(*this, msg))
            return TRUE;
        handleKey(static_cast<UINT>(msg->wParam));
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// Movement keys change the selection without telling the parent; Enter reports it.
void CUiControlList::handleKey(UINT key) {
    const int n = getCount();
    const double v = visibleRows();
    bool scroll = false;
    switch (key) {
    case VK_RETURN:
        notifySelection();
        break;
    case VK_PRIOR:
        if (n > 0) {
            // The fraction is cut off: from row 7 with 3.5 rows visible, Page Up gives row 3. Page
            // Down gives 10, limited to the last row.
            m_selection = std::max(static_cast<int>(m_selection - v), 0);
            scroll = true;
        }
        break;
    case VK_NEXT:
        if (n > 0) {
            m_selection = std::min(static_cast<int>(m_selection + v), n - 1);
            scroll = true;
        }
        break;
    case VK_HOME:
        if (n > 0) {
            m_selection = 0;
            m_scroll.setPosition(0);
        }
        break;
    case VK_END:
        if (n > 0) {
            m_selection = n - 1;
            m_scroll.setPosition(1);
        }
        break;
    case VK_UP:
        if (n > 0) {
            m_selection = std::max(m_selection - 1, 0);
            scroll = true;
        }
        break;
    case VK_DOWN:
        if (n > 0) {
            m_selection = std::min(m_selection + 1, n - 1);
            scroll = true;
        }
        break;
    default:
        break;
    }
    if (scroll)
        scrollSelectionIntoView();
    // The parent may have destroyed the list while answering Enter.
    if (IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CUiControlList::OnPaint() {
    CPaintDC paint(this);
    CRect client(clientRectOf(this));
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = dc.SelectObject(&bitmap);

    CColor face = kUiDarkFace, border = kUiFrameGrey, text = kUiTextColor;
    if (!m_enabled) {
        darkenColor(face);
        darkenColor(border);
        darkenColor(text);
    }
    drawBox(&dc, client, border, CColorPair(face), 1, 0, 1.0);
    // The clipping set next must be undone before the scroll bar is painted, because the bar lies
    // outside the row area.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&m_listRect);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&m_font);
    CColor selected = kUiFlatFace;
    lightenColor(selected);
    const double h = m_rowHeight;
    const double v = visibleRows();
    const double offset = getCount() * m_scroll.getPosition() * h;
    for (int i = 0; i < getCount(); ++i) {
        // Skips rows wholly out of view; rows at the edge are drawn and clipped. With offset 60,
        // row height 30 and 3 visible rows, rows 1 to 5 pass.
        if (offset > (i + 1) * h || i * h > h * v + offset)
            continue;
        CRect row(client.left, static_cast<int>(i * h - offset), client.right,
                  static_cast<int>((i + 1) * h - offset));
        // A disabled list shows neither the selection nor the hover colour.
        if (m_enabled && i == m_selection)
            dc.FillSolidRect(&row, selected.toColorRef());
        dc.SetTextColor((m_enabled && i == m_hover ? kUiControlAccent : text).toColorRef());
        row.DeflateRect(m_textInset, 0);
        dc.DrawText(m_rows[i].text, &row, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.RestoreDC(saved);
    m_scroll.paint(&dc);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the device context, so it must be deselected first.
    dc.SelectObject(old);
}

void CUiControlList::OnEnable(BOOL enable) {
    m_enabled = enable != FALSE;
    Invalidate(FALSE);
}
