#pragma once

#include "platform/window/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CComboListPopup;

// The drop-down list combo box: a closed box with the current item and a popup list.
// Owner-drawn fixed-height items (CBS_OWNERDRAWFIXED) are drawn by DrawItem.
class CComboBox : public CWnd {
public:
    CComboBox();
    ~CComboBox() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int AddString(const std::string& text);
    int InsertString(int nIndex, const std::string& text);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_selection; }
    int SetCurSel(int nSelect);
    void GetLBText(int nIndex, std::string& text) const;
    std::uintptr_t GetItemData(int nIndex) const;
    int SetItemData(int nIndex, std::uintptr_t data);
    // Index -1 is the selection field, which sets the height of the closed box.
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CComboListPopup;
    void notify(UINT code);
    void closeUp(bool accept);
    void paintClosed();
    void drawItem(CDC& dc, int index, const CRect& rect, bool selected, bool field);
    void selectByKey(int index);

    struct Item {
        std::string text;
        std::uintptr_t data = 0;
    };
    std::vector<Item> m_items;
    int m_selection = -1;
    int m_itemHeight = 16;
    bool m_measured = false;
    std::unique_ptr<CComboListPopup> m_popup;
};
