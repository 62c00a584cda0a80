/*
 * Turns mouse and enable messages into the three flags that derived buttons paint from, and asks
 * for a repaint when they are set. The first move starts tracking, which later brings OnMouseHover
 * and OnMouseLeave; leaving ends it until the next move. The button's own handlers still run last,
 * so clicks work as usual.
 */
#include "ui/UiHoverButton.h"

#include "ui/ControlInput.h"

CUiHoverButton::CUiHoverButton(bool hoverAtOnce) : m_hoverAtOnce(hoverAtOnce) {
    mapHandler<WM_ERASEBKGND>(&CUiHoverButton::OnEraseBkgnd);
    mapHandler<WM_MOUSEMOVE>(&CUiHoverButton::OnMouseMove);
    mapHandler<WM_MOUSEHOVER>(&CUiHoverButton::OnMouseHover);
    mapHandler<WM_MOUSELEAVE>(&CUiHoverButton::OnMouseLeave);
    mapHandler<WM_LBUTTONDOWN>(&CUiHoverButton::OnLButtonDown);
    mapHandler<WM_LBUTTONUP>(&CUiHoverButton::OnLButtonUp);
    mapHandler<WM_ENABLE>(&CUiHoverButton::OnEnable);
}

BOOL CUiHoverButton::PreTranslateMessage(MSG* msg) {
    takeDoubleClickAsPress(this, msg);
    return CButton::PreTranslateMessage(msg);
}

void CUiHoverButton::OnMouseMove(UINT flags, CPoint point) {
    if (!m_tracking) {
        // With hoverAtOnce the move itself sets m_hover, so no wait for a hover message is
        // requested.
        m_tracking = startHoverTracking(this, !m_hoverAtOnce);
        if (m_hoverAtOnce) {
            m_hover = true;
            Invalidate(FALSE);
        }
    }
    CButton::OnMouseMove(flags, point);
}

void CUiHoverButton::OnMouseHover(UINT flags, CPoint point) {
    if (!m_hover) {
        m_hover = true;
        Invalidate(FALSE);
    }
    CButton::OnMouseHover(flags, point);
}

void CUiHoverButton::OnMouseLeave() {
    m_tracking = 0;
    m_hover = false;
    // A press ends visually when the mouse leaves, even though no button-up has come.
    m_pressed = false;
    Invalidate(FALSE);
    CButton::OnMouseLeave();
}

void CUiHoverButton::OnLButtonDown(UINT flags, CPoint point) {
    m_pressed = true;
    Invalidate(FALSE);
    CButton::OnLButtonDown(flags, point);
}

void CUiHoverButton::OnLButtonUp(UINT flags, CPoint point) {
    m_pressed = false;
    Invalidate(FALSE);
    CButton::OnLButtonUp(flags, point);
}

void CUiHoverButton::OnEnable(BOOL enable) {
    m_enabled = enable != FALSE;
    Invalidate(FALSE);
    CButton::OnEnable(enable);
}
