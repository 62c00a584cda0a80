/*
 * Declares the list control together with its row type. Rows live in a vector and are addressed by
 * index, so removing one shifts the indexes of those after it. Selection and hover are kept as
 * separate indexes, and the scroll position belongs to the scroll model.
 */
#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"
#include "ui/ScrollBarModel.h"

#include <string>
#include <vector>

struct CUiListItem {
    std::string text;
    // A number for the list's user; the list stores it and does not interpret it.
    int data = 0;
};

// A scrollable list of text rows with its own scroll bar. Clicks and Enter reach the parent
// as UWM_LIST_SELCHANGE, double clicks as UWM_LIST_DBLCLK.
class CUiControlList : public CWnd {
public:
    CUiControlList();
    int addItem(const std::string& text);
    void removeItem(int index);
    void removeAll();
    int getSelection() const { return m_selection; }
    void setSelection(int index);
    void getItemText(int index, std::string& text) const;
    int getItemData(int index) const;
    void setItemData(int index, int data);
    int getCount() const { return static_cast<int>(m_rows.size()); }

    int getHoverRow() const { return m_hover; }
    int getRowHeight() const { return m_rowHeight; }
    // The scroll position as a fraction of all rows, not a row index.
    double getPosition() const { return m_scroll.getPosition(); }
    const CScrollBarModel& scrollModel() const { return m_scroll; }
    // May be fractional, and is limited to the number of rows.
    double visibleRows() const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnEnable(BOOL enable);

private:
    void handleKey(UINT key);
    void resetGeometry();
    void scrollSelectionIntoView();
    void notifySelection();

    std::vector<CUiListItem> m_rows;
    int m_fontPixels;
    CFont m_font;
    int m_rowHeight;
    int m_textInset;
    // Row area and scroll bar area in client coordinates, both set by OnSize.
    CRect m_listRect;
    CRect m_scrollRect;
    CScrollBarModel m_scroll;
    // -1 stands for no row, here and in m_hover.
    int m_selection = -1;
    int m_hover = -1;
    bool m_enabled = true;
    // Nonzero while the window is waiting for the mouse to leave.
    int m_tracking = 0;
};
