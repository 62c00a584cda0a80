#pragma once

#include "platform/window/Wnd.h"

// The trackbar: range, position, line and page steps, keys and thumb drag; it notifies its
// parent with WM_HSCROLL (or WM_VSCROLL with TBS_VERT) and passes itself as the scroll bar.
class CSliderCtrl : public CScrollBar {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void SetPos(int nPos);
    int GetPos() const { return m_pos; }
    int SetLineSize(int nSize);
    int GetLineSize() const { return m_line; }
    int SetPageSize(int nSize);
    int GetPageSize() const { return m_page; }
    void GetChannelRect(LPRECT lprc) const;
    void GetThumbRect(LPRECT lprc) const;
    void SetThumbLength(int nLength);
    int GetThumbLength() const;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool vertical() const { return (GetStyle() & TBS_VERT) != 0; }
    int thumbAlong() const;
    int positionAt(int along) const;
    int centerOf(int pos) const;
    void moveBy(UINT code);
    void notify(UINT code);
    void paintDefault();

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_line = 1;
    int m_page = 20;
    bool m_pageSet = false;
    int m_thumbLength = 0;
    bool m_dragging = false;
    bool m_paging = false;
    int m_dragOffset = 0;
};
