#include "platform/window/Static.h"

#include "platform/window/Dc.h"
#include "platform/window/StockLook.h"

using namespace platform::window;

BOOL CStatic::Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
    case WM_ENABLE:
        Invalidate();
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.SelectObject(GetFont());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(IsWindowEnabled() ? kStockText : kStockGreyText);
        const DWORD style = GetStyle();
        UINT format = 0;
        const DWORD align = style & SS_TYPEMASK;
        if (align == SS_CENTER)
            format |= DT_CENTER;
        else if (align == SS_RIGHT)
            format |= DT_RIGHT;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        format |= (style & SS_CENTERIMAGE) ? (DT_SINGLELINE | DT_VCENTER) : DT_WORDBREAK;
        dc.DrawText(GetWindowTextString(), &client, format);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (GetStyle() & SS_NOTIFY)
            notifyParent(*this, 0);
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
