#pragma once

#include "shell/panes/AppPane.h"

// A bar between two regions of the main window. It only reports drags to the view, which
// reads the cursor itself and lays the regions out.
class CPaneSplitter : public CAppPane {
public:
    bool isDragging() const { return m_dragging; }

protected:
    // A vertical bar moves sideways and sizes west-east; a horizontal one north-south.
    CPaneSplitter(bool vertical, UINT dragMessage);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnPaint();

private:
    bool m_vertical;
    UINT m_dragMessage;
    HCURSOR m_cursor = nullptr;
    bool m_dragging = false;
};

// Left of the properties column.
class CPaneSplitterProperties : public CPaneSplitter {
public:
    CPaneSplitterProperties();
};

// Above the curve editor.
class CPaneSplitterGraph : public CPaneSplitter {
public:
    CPaneSplitterGraph();
};
