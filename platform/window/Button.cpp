#include "platform/window/Button.h"

#include "platform/window/Dc.h"
#include "platform/window/StockLook.h"

using namespace platform::window;

BOOL CButton::Create(const char* lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::SetCheck(int nCheck) {
    if (m_check != nCheck) {
        m_check = nCheck;
        Invalidate(FALSE);
    }
}

UINT CButton::GetState() const {
    return static_cast<UINT>(m_check) | (m_pushed ? BST_PUSHED : 0);
}

void CButton::click() {
    const HWND self = m_hWnd;
    if (GetButtonStyle() == BS_AUTOCHECKBOX)
        SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    if (IsWindow(self))
        notifyParent(*this, BN_CLICKED);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CRect client;
    GetClientRect(&client);
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus();
        SetCapture();
        m_pressing = true;
        m_pushed = true;
        Invalidate(FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (m_pressing && m_pushed != client.PtInRect(point)) {
            m_pushed = !m_pushed;
            Invalidate(FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!m_pressing)
            return 0;
        const bool clicked = m_pushed;
        m_pressing = false;
        m_pushed = false;
        if (GetCapture() == this)
            ReleaseCapture();
        Invalidate(FALSE);
        if (clicked)
            click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (m_pressing && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            m_pressing = false;
            m_pushed = false;
            Invalidate(FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !m_spaceDown) {
            m_spaceDown = true;
            m_pushed = true;
            Invalidate(FALSE);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && m_spaceDown) {
            m_spaceDown = false;
            m_pushed = false;
            Invalidate(FALSE);
            click();
        }
        return 0;
    case WM_KILLFOCUS:
        m_spaceDown = false;
        if (m_pushed && !m_pressing) {
            m_pushed = false;
            Invalidate(FALSE);
        }
        return 0;
    case BM_GETCHECK:
        return m_check;
    case BM_SETCHECK:
        SetCheck(static_cast<int>(wParam));
        return 0;
    case BM_GETSTATE:
        return GetState();
    case BM_CLICK:
        click();
        return 0;
    case WM_GETDLGCODE: {
        const UINT type = GetButtonStyle();
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        return DLGC_BUTTON;
    }
    case WM_ENABLE:
    case WM_SETTEXT:
        Invalidate(FALSE);
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_PAINT: {
        CPaintDC dc(this);
        if (GetButtonStyle() == BS_OWNERDRAW) {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_BUTTON;
            item.CtlID = static_cast<UINT>(GetDlgCtrlID());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = (m_pushed ? ODS_SELECTED : 0) | (GetFocus() == this ? ODS_FOCUS : 0) |
                             (IsWindowEnabled() ? 0 : ODS_DISABLED);
            item.hwndItem = m_hWnd;
            item.pDC = &dc;
            item.rcItem = client;
            DrawItem(&item);
        } else {
            paintDefault(dc);
        }
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CButton::paintDefault(CDC& dc) {
    CRect client;
    GetClientRect(&client);
    const std::string text = GetWindowTextString();
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? kStockText : kStockGreyText);
    const UINT type = GetButtonStyle();
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
        const int box = 13;
        CRect mark(0, (client.Height() - box) / 2, box, (client.Height() - box) / 2 + box);
        dc.FillSolidRect(&mark, RGB(255, 255, 255));
        CBrush frame(kStockFrame);
        dc.FrameRect(&mark, &frame);
        if (m_check == BST_CHECKED) {
            CRect inner = mark;
            inner.DeflateRect(3, 3);
            dc.FillSolidRect(&inner, kStockText);
        }
        CRect label = client;
        label.left = box + 4;
        dc.DrawText(text, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        return;
    }
    dc.FillSolidRect(&client, m_pushed ? kStockHot : kStockFace);
    CBrush frame(GetButtonStyle() == BS_DEFPUSHBUTTON ? kStockAccent : kStockFrame);
    dc.FrameRect(&client, &frame);
    dc.DrawText(text, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}
