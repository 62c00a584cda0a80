#include "ui/HoverWnd.h"

#include "ui/ControlInput.h"

void CUiHoverWnd::OnMouseMove(UINT flags, CPoint point) {
    if (!m_tracking)
        m_tracking = startHoverTracking(this, true);
    CWnd::OnMouseMove(flags, point);
}

void CUiHoverWnd::OnMouseHover(UINT, CPoint) {
    m_hover = true;
    Invalidate(FALSE);
}

void CUiHoverWnd::OnMouseLeave() {
    m_tracking = 0;
    m_hover = false;
    Invalidate(FALSE);
}

void CUiHoverWnd::OnEnable(BOOL enable) {
    m_enabled = enable != FALSE;
    Invalidate(FALSE);
}
