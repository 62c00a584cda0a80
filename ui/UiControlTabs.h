/*
 * Declares a tab strip that owns its tabs' texts and rectangles and refers to the current and the
 * hovered tab by index.
 */
#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"

#include <string>
#include <vector>

struct TypeTab {
    std::string text;
    CRect rect;
};

// A strip of text tabs; a click on a tab sends UWM_TAB_SELECTED with its index.
class CUiControlTabs : public CWnd {
public:
    CUiControlTabs();
    void addTab(const std::string& text);
    // Sends nothing to the parent. The index is not checked; one out of range leaves no tab drawn
    // as current.
    void setCurrentTab(int index);
    int getCurrentTab() const { return m_current; }
    int getHoverTab() const { return m_hover; }
    // Asks for no repaint, so it shows from the next paint on.
    void setFlatStyle() { m_flat = true; }
    const std::vector<TypeTab>& tabs() const { return m_tabs; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT type, int cx, int cy);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(UINT flags, CPoint point);

private:
    void hoverAt(CPoint point);

    std::vector<TypeTab> m_tabs;
    int m_current = 0;
    // -1 when the mouse is on no tab.
    int m_hover = -1;
    int m_padding;
    int m_fontPixels;
    CFont m_font;
    bool m_flat = false;
    int m_tracking = 0;
};
