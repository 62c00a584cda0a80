/*
 * Tracks hover and enabled state for field-like windows and derives their colours from it. The
 * first mouse move starts the tracking, and leaving clears it so that the next move can start it
 * again. Derived windows call fieldColors while painting.
 */
#include "ui/UiHoverWnd.h"

#include "ui/ControlInput.h"
#include "ui/Theme.h"

CUiHoverWnd::CUiHoverWnd() {
    mapHandler<WM_MOUSEMOVE>(&CUiHoverWnd::OnMouseMove);
    mapHandler<WM_MOUSEHOVER>(&CUiHoverWnd::OnMouseHover);
    mapHandler<WM_MOUSELEAVE>(&CUiHoverWnd::OnMouseLeave);
    mapHandler<WM_ENABLE>(&CUiHoverWnd::OnEnable);
}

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

CUiHoverWnd::FieldColors CUiHoverWnd::fieldColors(bool editing) const {
    FieldColors colors{kUiEditFace, kUiFrameGrey, kUiTextColor};
    // Disabled wins over hover and editing: such a field is darkened even under the mouse. A field
    // being edited keeps the highlight after the mouse has left.
    if (m_enabled && (m_hover || editing)) {
        lightenColor(colors.face);
        lightenColor(colors.border);
        colors.text = kUiControlAccent;
    } else if (!m_enabled) {
        darkenColor(colors.face);
        darkenColor(colors.border);
        darkenColor(colors.text);
    }
    return colors;
}
