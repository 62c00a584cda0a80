#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CMenu;
struct HMENU__;
using HMENU = HMENU__*;

struct MENUINFO {
    DWORD cbSize = sizeof(MENUINFO);
    DWORD fMask = 0;
    DWORD dwStyle = 0;
    UINT cyMax = 0;
    HBRUSH hbrBack = nullptr;
    DWORD dwContextHelpID = 0;
    std::uintptr_t dwMenuData = 0;
};
using LPCMENUINFO = const MENUINFO*;

// A popup menu with strings, separators, sub-menus, check marks and owner-drawn items.
class CMenu {
public:
    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    HMENU GetSafeHmenu() const;
    static CMenu* FromHandle(HMENU hMenu);

    // For MF_OWNERDRAW, lpszNewItem carries the item data; for MF_POPUP, nIDNewItem is the
    // sub-menu's HMENU.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL SetMenuInfo(LPCMENUINFO lpcmi);

    // Shows the menu at a screen point and runs until an item is chosen or the menu is
    // dismissed. With TPM_RETURNCMD returns the chosen id (0 for none); otherwise posts
    // WM_COMMAND to the owner and returns whether an item was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    struct Item {
        UINT flags = 0;
        UINT id = 0;
        std::string text;
        std::uintptr_t data = 0;
        CMenu* subMenu = nullptr;
    };
    struct Data {
        CMenu* owner = nullptr;
        std::vector<Item> items;
        COLORREF background = RGB(240, 240, 240);
    };
    const Data* data() const { return m_data.get(); }
    Data* data() { return m_data.get(); }

private:
    Item* findById(UINT id);
    std::unique_ptr<Data> m_data;
};

// The same as CMenu::TrackPopupMenu for a handle.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                    LPCRECT prcRect);
