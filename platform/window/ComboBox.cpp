#include "platform/window/ComboBox.h"

#include "platform/window/Dc.h"
#include "platform/window/StockLook.h"

#include <algorithm>

using namespace platform::window;

namespace {
constexpr int kMaxVisibleItems = 30;
constexpr int kFieldBorder = 6;
} // namespace

// The open list: a popup top-level window holding the pointer while it is shown.
class CComboListPopup : public CWnd {
public:
    explicit CComboListPopup(CComboBox& combo) : m_combo(combo) {}
    int hot = -1;
    int first = 0;
    int visibleCount() const {
        return std::min(static_cast<int>(m_combo.m_items.size()), kMaxVisibleItems);
    }
    void ensureVisible(int index) {
        if (index < first)
            first = index;
        else if (index >= first + visibleCount())
            first = index - visibleCount() + 1;
        first = std::max(first, 0);
    }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        CRect client;
        GetClientRect(&client);
        const int rowHeight = std::max(m_combo.m_itemHeight, 1);
        const int row = first + (point.y - 1) / rowHeight;
        const bool inside =
            client.PtInRect(point) && row < static_cast<int>(m_combo.m_items.size());
        switch (message) {
        case WM_MOUSEMOVE:
            if (inside && row != hot) {
                hot = row;
                Invalidate(FALSE);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (!client.PtInRect(point))
                m_combo.closeUp(false);
            return 0;
        case WM_LBUTTONUP:
            if (inside) {
                hot = row;
                m_combo.closeUp(true);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            const int last = std::max(static_cast<int>(m_combo.m_items.size()) - visibleCount(), 0);
            first = std::clamp(first - notches, 0, last);
            Invalidate(FALSE);
            return TRUE;
        }
        case WM_CAPTURECHANGED:
            // Losing the pointer to someone else closes the list, as it does on deactivation.
            if (reinterpret_cast<HWND>(lParam) != m_hWnd && IsWindow(m_hWnd))
                m_combo.PostMessage(WM_CANCELMODE_COMBO);
            return 0;
        case WM_PAINT: {
            CPaintDC dc(this);
            dc.FillSolidRect(&client, RGB(255, 255, 255));
            for (int i = 0; i < visibleCount(); ++i) {
                const int index = first + i;
                CRect rect(1, 1 + i * rowHeight, client.right - 1, 1 + (i + 1) * rowHeight);
                m_combo.drawItem(dc, index, rect, index == hot, false);
            }
            return 0;
        }
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }

public:
    static constexpr UINT WM_CANCELMODE_COMBO = WM_USER + 0x7F0;

private:
    CComboBox& m_combo;
};

CComboBox::CComboBox() = default;

CComboBox::~CComboBox() {
    if (m_popup && IsWindow(m_popup->m_hWnd))
        m_popup->DestroyWindow();
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::AddString(const std::string& text) {
    m_items.push_back({text, 0});
    return static_cast<int>(m_items.size()) - 1;
}

int CComboBox::InsertString(int nIndex, const std::string& text) {
    if (nIndex < 0 || nIndex > GetCount())
        return AddString(text);
    m_items.insert(m_items.begin() + nIndex, {text, 0});
    if (m_selection >= nIndex)
        ++m_selection;
    return nIndex;
}

int CComboBox::DeleteString(UINT nIndex) {
    if (nIndex >= m_items.size())
        return static_cast<int>(CB_ERR);
    m_items.erase(m_items.begin() + nIndex);
    if (m_selection == static_cast<int>(nIndex))
        m_selection = -1;
    else if (m_selection > static_cast<int>(nIndex))
        --m_selection;
    Invalidate(FALSE);
    return GetCount();
}

void CComboBox::ResetContent() {
    m_items.clear();
    m_selection = -1;
    Invalidate(FALSE);
}

int CComboBox::SetCurSel(int nSelect) {
    if (nSelect < -1 || nSelect >= GetCount()) {
        m_selection = -1;
        Invalidate(FALSE);
        return static_cast<int>(CB_ERR);
    }
    m_selection = nSelect;
    Invalidate(FALSE);
    return nSelect < 0 ? static_cast<int>(CB_ERR) : nSelect;
}

void CComboBox::GetLBText(int nIndex, std::string& text) const {
    text = (nIndex >= 0 && nIndex < GetCount()) ? m_items[nIndex].text : std::string();
}

std::uintptr_t CComboBox::GetItemData(int nIndex) const {
    return (nIndex >= 0 && nIndex < GetCount()) ? m_items[nIndex].data : CB_ERR;
}

int CComboBox::SetItemData(int nIndex, std::uintptr_t data) {
    if (nIndex < 0 || nIndex >= GetCount())
        return static_cast<int>(CB_ERR);
    m_items[nIndex].data = data;
    return 0;
}

int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    if (nIndex == -1) {
        CRect rect;
        GetWindowRect(&rect);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&rect);
        SetWindowPos(nullptr, 0, 0, rect.Width(), static_cast<int>(cyItemHeight) + kFieldBorder,
                     SWP_NOMOVE | SWP_NOZORDER);
        return 0;
    }
    m_itemHeight = static_cast<int>(cyItemHeight);
    m_measured = true;
    return 0;
}

int CComboBox::GetItemHeight(int nIndex) const {
    if (nIndex == -1) {
        CRect client;
        GetClientRect(&client);
        return client.Height() - kFieldBorder;
    }
    return m_itemHeight;
}

void CComboBox::notify(UINT code) {
    notifyParent(*this, code);
}

BOOL CComboBox::GetDroppedState() const {
    return m_popup && IsWindow(m_popup->m_hWnd);
}

void CComboBox::ShowDropDown(BOOL bShowIt) {
    if (!bShowIt) {
        if (GetDroppedState())
            closeUp(false);
        return;
    }
    if (GetDroppedState())
        return;
    // The parent may fill the list as it drops down, so it hears of it even when empty.
    const HWND self = m_hWnd;
    notify(CBN_DROPDOWN);
    if (!IsWindow(self) || m_items.empty())
        return;
    if (!m_measured && (GetStyle() & CBS_OWNERDRAWFIXED)) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ODT_COMBOBOX;
        measure.CtlID = static_cast<UINT>(GetDlgCtrlID());
        measure.itemHeight = static_cast<UINT>(m_itemHeight);
        MeasureItem(&measure);
        m_itemHeight = static_cast<int>(measure.itemHeight);
        m_measured = true;
    }
    if (!m_popup)
        m_popup = std::make_unique<CComboListPopup>(*this);
    m_popup->hot = m_selection;
    m_popup->first = 0;
    if (m_selection >= 0)
        m_popup->ensureVisible(m_selection);
    CRect box;
    GetWindowRect(&box);
    const int height = m_popup->visibleCount() * m_itemHeight + 2;
    m_popup->CreateEx(WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP,
                      CRect(box.left, box.bottom, box.right, box.bottom + height), this, 0);
    m_popup->ShowWindow(SW_SHOWNOACTIVATE);
    m_popup->SetCapture();
    Invalidate(FALSE);
}

void CComboBox::closeUp(bool accept) {
    if (!GetDroppedState())
        return;
    const int chosen = m_popup->hot;
    const HWND self = m_hWnd;
    m_popup->DestroyWindow();
    if (!IsWindow(self))
        return;
    Invalidate(FALSE);
    if (accept && chosen >= 0 && chosen < GetCount()) {
        const bool changed = chosen != m_selection;
        m_selection = chosen;
        notify(CBN_SELENDOK);
        if (IsWindow(self))
            notify(CBN_CLOSEUP);
        if (changed && IsWindow(self))
            notify(CBN_SELCHANGE);
        return;
    }
    notify(CBN_SELENDCANCEL);
    if (IsWindow(self))
        notify(CBN_CLOSEUP);
}

void CComboBox::selectByKey(int index) {
    if (m_items.empty())
        return;
    index = std::clamp(index, 0, GetCount() - 1);
    if (GetDroppedState()) {
        m_popup->hot = index;
        m_popup->ensureVisible(index);
        m_popup->Invalidate(FALSE);
        return;
    }
    if (index == m_selection)
        return;
    m_selection = index;
    Invalidate(FALSE);
    notify(CBN_SELCHANGE);
}

void CComboBox::drawItem(CDC& dc, int index, const CRect& rect, bool selected, bool field) {
    if (GetStyle() & CBS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID());
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (selected ? ODS_SELECTED : 0) | (field ? ODS_COMBOBOXEDIT : 0) |
                         (IsWindowEnabled() ? 0 : ODS_DISABLED);
        item.hwndItem = m_hWnd;
        item.pDC = &dc;
        item.rcItem = rect;
        item.itemData = (index >= 0 && index < GetCount()) ? m_items[index].data : 0;
        DrawItem(&item);
        return;
    }
    dc.FillSolidRect(&rect, selected ? kStockAccent : RGB(255, 255, 255));
    if (index < 0 || index >= GetCount())
        return;
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected ? RGB(255, 255, 255) : kStockText);
    CRect text = rect;
    text.left += 3;
    dc.DrawText(m_items[index].text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CComboBox::paintClosed() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kStockFace);
    CBrush frame(kStockFrame);
    dc.FrameRect(&client, &frame);
    CRect field = client;
    field.DeflateRect(3, 3);
    field.right -= 16;
    drawItem(dc, m_selection, field, GetFocus() == this && !GetDroppedState(), true);
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool open = GetDroppedState();
    switch (message) {
    case CB_ADDSTRING:
        return AddString(reinterpret_cast<const char*>(lParam));
    case CB_INSERTSTRING:
        return InsertString(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    case CB_DELETESTRING:
        return DeleteString(static_cast<UINT>(wParam));
    case CB_RESETCONTENT:
        ResetContent();
        return 0;
    case CB_GETCOUNT:
        return GetCount();
    case CB_GETCURSEL:
        return GetCurSel();
    case CB_SETCURSEL:
        return SetCurSel(static_cast<int>(wParam));
    case CB_GETITEMDATA:
        return static_cast<LRESULT>(GetItemData(static_cast<int>(wParam)));
    case CB_SETITEMDATA:
        return SetItemData(static_cast<int>(wParam), static_cast<std::uintptr_t>(lParam));
    case CB_SETITEMHEIGHT:
        return SetItemHeight(static_cast<int>(wParam), static_cast<UINT>(lParam));
    case CB_GETITEMHEIGHT:
        return GetItemHeight(static_cast<int>(wParam));
    case CB_SHOWDROPDOWN:
        ShowDropDown(static_cast<BOOL>(wParam));
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return GetDroppedState();
    case CComboListPopup::WM_CANCELMODE_COMBO:
        closeUp(false);
        return 0;
    case WM_GETDLGCODE:
        return open ? DLGC_WANTALLKEYS : DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus();
        if (open)
            closeUp(false);
        else
            ShowDropDown(TRUE);
        return 0;
    case WM_KILLFOCUS:
        if (open)
            closeUp(false);
        Invalidate(FALSE);
        return 0;
    case WM_SETFOCUS:
        Invalidate(FALSE);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
            open ? closeUp(true) : ShowDropDown(TRUE);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_KEYDOWN: {
        const int current = open ? m_popup->hot : m_selection;
        switch (wParam) {
        case VK_F4:
            open ? closeUp(true) : ShowDropDown(TRUE);
            return 0;
        case VK_UP:
        case VK_LEFT:
            selectByKey(current < 0 ? 0 : current - 1);
            return 0;
        case VK_DOWN:
        case VK_RIGHT:
            selectByKey(current + 1);
            return 0;
        case VK_HOME:
            selectByKey(0);
            return 0;
        case VK_END:
            selectByKey(GetCount() - 1);
            return 0;
        case VK_RETURN:
        case VK_TAB:
            if (open)
                closeUp(true);
            return 0;
        case VK_ESCAPE:
            if (open)
                closeUp(false);
            return 0;
        default:
            return 0;
        }
    }
    case WM_ENABLE:
        Invalidate(FALSE);
        return 0;
    case WM_PAINT:
        paintClosed();
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
