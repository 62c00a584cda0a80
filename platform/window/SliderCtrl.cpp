#include "platform/window/SliderCtrl.h"

#include "platform/window/Dc.h"
#include "platform/window/StockLook.h"

#include <algorithm>

using namespace platform::window;

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    m_min = nMin;
    m_max = std::max(nMin, nMax);
    if (!m_pageSet)
        m_page = std::max((m_max - m_min) / 5, 1);
    m_pos = std::clamp(m_pos, m_min, m_max);
    if (bRedraw)
        Invalidate(FALSE);
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) {
    SetRange(nMin, m_max, bRedraw);
}

void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) {
    SetRange(m_min, nMax, bRedraw);
}

void CSliderCtrl::SetPos(int nPos) {
    const int clamped = std::clamp(nPos, m_min, m_max);
    if (clamped != m_pos) {
        m_pos = clamped;
        Invalidate(FALSE);
    }
}

int CSliderCtrl::SetLineSize(int nSize) {
    const int previous = m_line;
    m_line = nSize;
    return previous;
}

int CSliderCtrl::SetPageSize(int nSize) {
    const int previous = m_page;
    m_page = nSize;
    m_pageSet = true;
    return previous;
}

int CSliderCtrl::GetThumbLength() const {
    if (m_thumbLength > 0)
        return m_thumbLength;
    CRect client;
    GetClientRect(&client);
    return std::min(vertical() ? client.Width() : client.Height(), 20);
}

void CSliderCtrl::SetThumbLength(int nLength) {
    m_thumbLength = std::max(nLength, 0);
    Invalidate(FALSE);
}

int CSliderCtrl::thumbAlong() const {
    return std::max(GetThumbLength() / 2, 3);
}

void CSliderCtrl::GetChannelRect(LPRECT lprc) const {
    CRect client;
    GetClientRect(&client);
    const int margin = thumbAlong() / 2 + 2;
    // The framework reports the channel of a vertical trackbar in horizontal terms too.
    const int length = vertical() ? client.Height() : client.Width();
    const int across = vertical() ? client.Width() : client.Height();
    const int start = margin;
    const int end = std::max(length - margin, start + 1);
    const int top = across / 2 - 2;
    *lprc = CRect(start, top, end, top + 4);
    if (vertical())
        *lprc = CRect(top, start, top + 4, end);
}

int CSliderCtrl::centerOf(int pos) const {
    CRect channel;
    GetChannelRect(&channel);
    const int start = vertical() ? channel.top : channel.left;
    const int length = vertical() ? channel.Height() : channel.Width();
    if (m_max == m_min)
        return start;
    return start + static_cast<int>(static_cast<long long>(pos - m_min) * length / (m_max - m_min));
}

int CSliderCtrl::positionAt(int along) const {
    CRect channel;
    GetChannelRect(&channel);
    const int start = vertical() ? channel.top : channel.left;
    const int length = std::max(vertical() ? channel.Height() : channel.Width(), 1);
    const long long range = m_max - m_min;
    const long long offset = std::clamp(along - start, 0, length);
    return m_min + static_cast<int>((offset * range + length / 2) / length);
}

void CSliderCtrl::GetThumbRect(LPRECT lprc) const {
    CRect client;
    GetClientRect(&client);
    const int along = thumbAlong();
    const int center = centerOf(m_pos);
    const int across = vertical() ? client.Width() : client.Height();
    const int length = std::min(GetThumbLength(), across);
    const int top = (across - length) / 2;
    const int start = center - along / 2;
    *lprc = vertical() ? CRect(top, start, top + length, start + along)
                       : CRect(start, top, start + along, top + length);
}

void CSliderCtrl::notify(UINT code) {
    CWnd* parent = GetParent();
    if (!parent)
        return;
    const UINT pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? m_pos : 0;
    parent->SendMessage(vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

void CSliderCtrl::moveBy(UINT code) {
    switch (code) {
    case TB_LINEUP:
        SetPos(m_pos - m_line);
        break;
    case TB_LINEDOWN:
        SetPos(m_pos + m_line);
        break;
    case TB_PAGEUP:
        SetPos(m_pos - m_page);
        break;
    case TB_PAGEDOWN:
        SetPos(m_pos + m_page);
        break;
    case TB_TOP:
        SetPos(m_min);
        break;
    case TB_BOTTOM:
        SetPos(m_max);
        break;
    default:
        break;
    }
    notify(code);
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const int along = vertical() ? point.y : point.x;
    switch (message) {
    case TBM_GETPOS:
        return m_pos;
    case TBM_SETPOS:
        SetPos(static_cast<int>(lParam));
        return 0;
    case TBM_GETRANGEMIN:
        return m_min;
    case TBM_GETRANGEMAX:
        return m_max;
    case TBM_SETRANGE:
        SetRange(static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                 static_cast<short>(HIWORD(static_cast<DWORD>(lParam))), static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETRANGEMIN:
        SetRangeMin(static_cast<int>(lParam), static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETRANGEMAX:
        SetRangeMax(static_cast<int>(lParam), static_cast<BOOL>(wParam));
        return 0;
    case TBM_SETPAGESIZE:
        return SetPageSize(static_cast<int>(lParam));
    case TBM_GETPAGESIZE:
        return m_page;
    case TBM_SETLINESIZE:
        return SetLineSize(static_cast<int>(lParam));
    case TBM_GETLINESIZE:
        return m_line;
    case TBM_GETTHUMBRECT:
        GetThumbRect(reinterpret_cast<LPRECT>(lParam));
        return 0;
    case TBM_GETCHANNELRECT:
        GetChannelRect(reinterpret_cast<LPRECT>(lParam));
        return 0;
    case TBM_SETTHUMBLENGTH:
        SetThumbLength(static_cast<int>(wParam));
        return 0;
    case TBM_GETTHUMBLENGTH:
        return GetThumbLength();
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus();
        CRect thumb;
        GetThumbRect(&thumb);
        SetCapture();
        if (thumb.PtInRect(point)) {
            m_dragging = true;
            m_dragOffset = along - centerOf(m_pos);
        } else {
            m_paging = true;
            moveBy(along < (vertical() ? thumb.top : thumb.left) ? TB_PAGEUP : TB_PAGEDOWN);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging) {
            const int pos = positionAt(along - m_dragOffset);
            if (pos != m_pos) {
                SetPos(pos);
                notify(TB_THUMBTRACK);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging || m_paging) {
            const bool dragged = m_dragging;
            m_dragging = m_paging = false;
            if (GetCapture() == this)
                ReleaseCapture();
            if (dragged)
                notify(TB_THUMBPOSITION);
            notify(TB_ENDTRACK);
        }
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = m_paging = false;
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
            moveBy(TB_LINEUP);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            moveBy(TB_LINEDOWN);
            return 0;
        case VK_PRIOR:
            moveBy(TB_PAGEUP);
            return 0;
        case VK_NEXT:
            moveBy(TB_PAGEDOWN);
            return 0;
        case VK_HOME:
            moveBy(TB_TOP);
            return 0;
        case VK_END:
            moveBy(TB_BOTTOM);
            return 0;
        default:
            return 0;
        }
    case WM_KEYUP:
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            notify(TB_ENDTRACK);
            return 0;
        default:
            return 0;
        }
    case WM_MOUSEWHEEL: {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        for (int i = 0; i < std::abs(notches); ++i)
            moveBy(notches > 0 ? TB_LINEUP : TB_LINEDOWN);
        if (notches)
            notify(TB_ENDTRACK);
        return TRUE;
    }
    case WM_ENABLE:
    case WM_SIZE:
        Invalidate(FALSE);
        return 0;
    case WM_PAINT:
        paintDefault();
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CSliderCtrl::paintDefault() {
    CPaintDC dc(this);
    CRect client, channel, thumb;
    GetClientRect(&client);
    GetChannelRect(&channel);
    GetThumbRect(&thumb);
    dc.FillSolidRect(&client, kStockFace);
    dc.FillSolidRect(&channel, RGB(200, 200, 200));
    dc.FillSolidRect(&thumb, IsWindowEnabled() ? kStockAccent : kStockGreyText);
}
