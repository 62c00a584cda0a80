#include "platform/window/Menu.h"

#include "platform/window/Services.h"
#include "platform/window/StockLook.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

using namespace platform::window;

namespace {

constexpr int kBorder = 2;
constexpr int kTextItemHeight = 22;
constexpr int kSeparatorHeight = 8;

class MenuLoop;

// One open level of a popup menu.
class CMenuWindow : public CWnd {
public:
    CMenuWindow(MenuLoop& loop, CMenu& menu) : m_loop(loop), m_menu(menu) {}
    CMenu& menu() { return m_menu; }
    std::vector<CRect> rows;
    int hot = -1;
    CSize measure();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    MenuLoop& m_loop;
    CMenu& m_menu;
};

class MenuLoop {
public:
    MenuLoop(CMenu& root, CWnd* owner) : m_root(root), m_owner(owner) {}
    UINT run(int x, int y, UINT flags);
    void mouse(UINT message, CPoint screen);
    void key(UINT virtualKey);
    void draw(CMenuWindow& window, CDC& dc);

private:
    void open(CMenu& menu, CPoint at, UINT flags);
    void closeAfter(std::size_t level);
    void choose(std::size_t level, int index);
    void step(int direction);
    bool selectable(const CMenu::Item& item) const {
        return !(item.flags & MF_SEPARATOR) && !(item.flags & (MF_GRAYED | MF_DISABLED));
    }
    int levelAt(CPoint screen) const;

    CMenu& m_root;
    CWnd* m_owner;
    std::vector<std::unique_ptr<CMenuWindow>> m_levels;
    bool m_done = false;
    UINT m_chosen = 0;
};

CSize CMenuWindow::measure() {
    rows.clear();
    CClientDC dc(this);
    int width = 0, y = kBorder;
    for (const CMenu::Item& item : m_menu.data()->items) {
        int w = 0, h = 0;
        if (item.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT measure;
            measure.CtlType = ODT_MENU;
            measure.itemID = item.id;
            measure.itemData = item.data;
            m_menu.MeasureItem(&measure);
            w = static_cast<int>(measure.itemWidth);
            h = static_cast<int>(measure.itemHeight);
        } else if (item.flags & MF_SEPARATOR) {
            h = kSeparatorHeight;
        } else {
            w = dc.GetTextExtent(item.text).cx + 60;
            h = kTextItemHeight;
        }
        rows.emplace_back(kBorder, y, 0, y + h);
        width = std::max(width, w);
        y += h;
    }
    for (CRect& row : rows)
        row.right = kBorder + width;
    return {width + 2 * kBorder, y + kBorder};
}

LRESULT CMenuWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ClientToScreen(&screen);
        m_loop.mouse(message, screen);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        m_loop.key(static_cast<UINT>(wParam));
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this);
        m_loop.draw(*this, dc);
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

int MenuLoop::levelAt(CPoint screen) const {
    for (std::size_t i = m_levels.size(); i-- > 0;) {
        CRect rect;
        m_levels[i]->GetWindowRect(&rect);
        if (rect.PtInRect(screen))
            return static_cast<int>(i);
    }
    return -1;
}

void MenuLoop::open(CMenu& menu, CPoint at, UINT flags) {
    auto window = std::make_unique<CMenuWindow>(*this, menu);
    window->CreateEx(WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP,
                     CRect(at.x, at.y, at.x + 1, at.y + 1), m_owner, 0);
    const CSize size = window->measure();
    int x = at.x, y = at.y;
    if (flags & TPM_RIGHTALIGN)
        x -= size.cx;
    else if (flags & TPM_CENTERALIGN)
        x -= size.cx / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= size.cy;
    const CRect work = primaryMonitor().bounds;
    x = std::max(work.left, std::min(x, work.right - size.cx));
    y = std::max(work.top, std::min(y, work.bottom - size.cy));
    window->SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    window->ShowWindow(SW_SHOWNOACTIVATE);
    m_levels.push_back(std::move(window));
    m_levels.front()->SetCapture();
    setKeyboardGrab(m_levels.front()->m_hWnd);
}

void MenuLoop::closeAfter(std::size_t level) {
    while (m_levels.size() > level + 1) {
        m_levels.back()->DestroyWindow();
        m_levels.pop_back();
    }
}

void MenuLoop::choose(std::size_t level, int index) {
    CMenuWindow& window = *m_levels[level];
    const auto& items = window.menu().data()->items;
    if (index < 0 || index >= static_cast<int>(items.size()) || !selectable(items[index]))
        return;
    const CMenu::Item& item = items[index];
    if (item.subMenu) {
        closeAfter(level);
        CRect row = window.rows[index];
        window.ClientToScreen(&row);
        open(*item.subMenu, CPoint(row.right + kBorder, row.top - kBorder), 0);
        return;
    }
    m_chosen = item.id;
    m_done = true;
}

void MenuLoop::mouse(UINT message, CPoint screen) {
    const int level = levelAt(screen);
    if (level < 0) {
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
            m_done = true; // a click elsewhere dismisses the menu
        return;
    }
    CMenuWindow& window = *m_levels[level];
    CPoint local = screen;
    window.ScreenToClient(&local);
    int index = -1;
    for (std::size_t i = 0; i < window.rows.size(); ++i) {
        if (window.rows[i].PtInRect(local))
            index = static_cast<int>(i);
    }
    const auto& items = window.menu().data()->items;
    if (message == WM_MOUSEMOVE) {
        if (index != window.hot) {
            window.hot = index;
            window.Invalidate(FALSE);
            if (index >= 0 && items[index].subMenu && selectable(items[index]))
                choose(static_cast<std::size_t>(level), index);
            else
                closeAfter(static_cast<std::size_t>(level));
        }
        return;
    }
    if ((message == WM_LBUTTONUP || message == WM_RBUTTONUP) && index >= 0 && !items[index].subMenu)
        choose(static_cast<std::size_t>(level), index);
}

void MenuLoop::step(int direction) {
    CMenuWindow& window = *m_levels.back();
    const auto& items = window.menu().data()->items;
    const int n = static_cast<int>(items.size());
    if (n == 0)
        return;
    int index = window.hot;
    for (int tries = 0; tries < n; ++tries) {
        index = index < 0 ? (direction > 0 ? 0 : n - 1) : (index + direction + n) % n;
        if (!(items[index].flags & MF_SEPARATOR))
            break;
    }
    window.hot = index;
    window.Invalidate(FALSE);
}

void MenuLoop::key(UINT virtualKey) {
    CMenuWindow& window = *m_levels.back();
    const std::size_t level = m_levels.size() - 1;
    switch (virtualKey) {
    case VK_DOWN:
        step(1);
        break;
    case VK_UP:
        step(-1);
        break;
    case VK_RIGHT:
        if (window.hot >= 0 && window.menu().data()->items[window.hot].subMenu) {
            choose(level, window.hot);
            step(1);
        }
        break;
    case VK_LEFT:
        if (level > 0)
            closeAfter(level - 1);
        break;
    case VK_RETURN:
        choose(level, window.hot);
        if (!m_done && m_levels.size() > level + 1)
            step(1);
        break;
    case VK_ESCAPE:
        if (level > 0)
            closeAfter(level - 1);
        else
            m_done = true;
        break;
    default:
        break;
    }
}

void MenuLoop::draw(CMenuWindow& window, CDC& dc) {
    CRect client;
    window.GetClientRect(&client);
    const CMenu::Data& data = *window.menu().data();
    dc.FillSolidRect(&client, data.background);
    for (std::size_t i = 0; i < data.items.size(); ++i) {
        const CMenu::Item& item = data.items[i];
        const bool hot = static_cast<int>(i) == window.hot;
        const CRect row = window.rows[i];
        if (item.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT draw;
            draw.CtlType = ODT_MENU;
            draw.itemID = item.id;
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (hot ? ODS_SELECTED : 0) |
                             ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0) |
                             ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                             ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0);
            draw.hwndItem = reinterpret_cast<HWND>(window.menu().GetSafeHmenu());
            draw.pDC = &dc;
            draw.rcItem = row;
            draw.itemData = item.data;
            window.menu().DrawItem(&draw);
            continue;
        }
        if (item.flags & MF_SEPARATOR) {
            dc.FillSolidRect(row.left + 2, row.CenterPoint().y, row.Width() - 4, 1,
                             RGB(200, 200, 200));
            continue;
        }
        if (hot)
            dc.FillSolidRect(&row, kStockHot);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor((item.flags & MF_GRAYED) ? kStockGreyText : kStockText);
        if (item.flags & MF_CHECKED) {
            CRect mark(row.left + 8, row.top + 6, row.left + 16, row.bottom - 6);
            dc.FillSolidRect(&mark, RGB(0, 0, 0));
        }
        const std::size_t tab = item.text.find('\t');
        CRect label = row;
        label.left += 28;
        label.right -= 16;
        dc.DrawText(item.text.substr(0, tab), &label, DT_SINGLELINE | DT_VCENTER);
        if (tab != std::string::npos)
            dc.DrawText(item.text.substr(tab + 1), &label, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        if (item.subMenu) {
            CRect arrow(row.right - 12, row.CenterPoint().y - 3, row.right - 8,
                        row.CenterPoint().y + 3);
            dc.FillSolidRect(&arrow, RGB(0, 0, 0));
        }
    }
}

UINT MenuLoop::run(int x, int y, UINT flags) {
    const HWND previousCapture = GetCapture();
    if (previousCapture)
        ReleaseCapture();
    open(m_root, CPoint(x, y), flags);
    runModalLoop([this] { return m_done; });
    setKeyboardGrab(nullptr);
    if (GetCapture() == m_levels.front()->m_hWnd)
        ReleaseCapture();
    closeAfter(0);
    m_levels.front()->DestroyWindow();
    m_levels.clear();
    return m_chosen;
}

} // namespace

CMenu::CMenu() = default;

CMenu::~CMenu() {
    DestroyMenu();
}

BOOL CMenu::CreatePopupMenu() {
    m_data = std::make_unique<Data>();
    m_data->owner = this;
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    const bool had = m_data != nullptr;
    m_data.reset();
    return had;
}

HMENU CMenu::GetSafeHmenu() const {
    return reinterpret_cast<HMENU>(m_data.get());
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    return hMenu ? reinterpret_cast<Data*>(hMenu)->owner : nullptr;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
    if (!m_data)
        return FALSE;
    Item item;
    item.flags = nFlags;
    if (nFlags & MF_POPUP) {
        item.subMenu = FromHandle(reinterpret_cast<HMENU>(nIDNewItem));
        if (!item.subMenu)
            return FALSE;
    } else {
        item.id = static_cast<UINT>(nIDNewItem);
    }
    if (nFlags & MF_OWNERDRAW)
        item.data = reinterpret_cast<std::uintptr_t>(lpszNewItem);
    else if (lpszNewItem)
        item.text = lpszNewItem;
    m_data->items.push_back(std::move(item));
    return TRUE;
}

CMenu::Item* CMenu::findById(UINT id) {
    if (!m_data)
        return nullptr;
    for (Item& item : m_data->items) {
        if (!item.subMenu && item.id == id && !(item.flags & MF_SEPARATOR))
            return &item;
        if (item.subMenu) {
            if (Item* inner = item.subMenu->findById(id))
                return inner;
        }
    }
    return nullptr;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    Item* item = (nCheck & MF_BYPOSITION)
                     ? (m_data && nIDCheckItem < m_data->items.size() ? &m_data->items[nIDCheckItem]
                                                                      : nullptr)
                     : findById(nIDCheckItem);
    if (!item)
        return static_cast<UINT>(-1);
    const UINT previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    Item* item = (nEnable & MF_BYPOSITION) ? (m_data && nIDEnableItem < m_data->items.size()
                                                  ? &m_data->items[nIDEnableItem]
                                                  : nullptr)
                                           : findById(nIDEnableItem);
    if (!item)
        return static_cast<UINT>(-1);
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags =
        (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

int CMenu::GetMenuItemCount() const {
    return m_data ? static_cast<int>(m_data->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (!m_data || nPos < 0 || nPos >= GetMenuItemCount())
        return 0;
    const Item& item = m_data->items[nPos];
    return item.subMenu ? static_cast<UINT>(-1) : item.id;
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    if (!m_data || nPos < 0 || nPos >= GetMenuItemCount())
        return nullptr;
    return m_data->items[nPos].subMenu;
}

BOOL CMenu::SetMenuInfo(LPCMENUINFO lpcmi) {
    if (!m_data || !lpcmi)
        return FALSE;
    if ((lpcmi->fMask & MIM_BACKGROUND) && lpcmi->hbrBack) {
        m_data->background = lpcmi->hbrBack->color;
        if (lpcmi->fMask & MIM_APPLYTOSUBMENUS) {
            for (Item& item : m_data->items) {
                if (item.subMenu)
                    item.subMenu->SetMenuInfo(lpcmi);
            }
        }
    }
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
    if (!m_data || m_data->items.empty())
        return FALSE;
    MenuLoop loop(*this, pWnd);
    const UINT chosen = loop.run(x, y, nFlags);
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && pWnd && !(nFlags & TPM_NONOTIFY))
        pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, LPCRECT prcRect) {
    CMenu* menu = CMenu::FromHandle(hMenu);
    return menu ? menu->TrackPopupMenu(uFlags, x, y, CWnd::FromHandle(hWnd), prcRect) : FALSE;
}
