#pragma once

#include "platform/window/ComboBox.h"
#include "platform/window/Dc.h"
#include "ui/UiSvgIcon.h"

// A drop-down list whose closed box and items the theme paints. Its users create it as an
// owner-drawn fixed-height drop-down list that keeps its strings.
class CUiControlDroplist : public CComboBox {
public:
    CUiControlDroplist();
    bool create(DWORD style, const RECT& rect, CWnd* parent, int id);
    int setCurSel(int index);
    bool isHovered() const { return m_hover; }
    int getArrowSize() const { return m_arrowSize; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnEnable(BOOL enable);

private:
    int m_fontPixels;
    CFont m_font;
    CUiSvgIcon m_arrow;
    int m_arrowSize;
    bool m_hover = false;
    bool m_enabled = true;
    bool m_tracking = false;
};
