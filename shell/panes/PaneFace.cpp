/*
 * Draws a face into a kept memory bitmap when the cached one no longer fits, then copies it to the
 * target on each call.
 */
#include "shell/panes/PaneFace.h"

#include "ui/Theme.h"

void CPaneFace::paint(CDC& dc, CSize size, const std::function<void(CDC&)>& draw) {
    if (size.cx <= 0 || size.cy <= 0)
        return;
    if (!m_valid || m_bitmap.size() != size || m_scale != g_dpiScale) {
        m_dc.CreateCompatibleDC(&dc);
        m_bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
        m_dc.SelectObject(&m_bitmap);
        if (!m_dc.isValid())
            return;
        // Pens, fonts or clipping that draw selects must not stay in the kept context.
        const int saved = m_dc.SaveDC();
        draw(m_dc);
        m_dc.RestoreDC(saved);
        m_scale = g_dpiScale;
        m_valid = true;
    }
    dc.BitBlt(0, 0, size.cx, size.cy, &m_dc, 0, 0, SRCCOPY);
}
