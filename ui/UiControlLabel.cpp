/*
 * Draws a static text in the theme's colours, over either the parent's gradient or a flat fill.
 * The setters store text and style and ask for a repaint, and OnPaint combines them with the
 * enabled flag.
 */
#include "ui/UiControlLabel.h"

#include "ui/ControlInput.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"

CUiControlLabel::CUiControlLabel() : m_fontPixels(scaledPixels(kUiControlFontSize)) {
    mapHandler<WM_PAINT>(&CUiControlLabel::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlLabel::OnEraseBkgnd);
    mapHandler<WM_ENABLE>(&CUiControlLabel::OnEnable);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
}

void CUiControlLabel::setText(const std::string& text) {
    SetWindowText(text);
    m_shownText = text;
    Invalidate(FALSE);
}

// Leaves the window text unchanged, so the shown text can differ from it.
void CUiControlLabel::setShownText(const std::string& text) {
    m_shownText = text;
    Invalidate(FALSE);
}

void CUiControlLabel::setStyle(bool centered, bool singleLine, bool gradientBackground) {
    m_centered = centered;
    m_singleLine = singleLine;
    m_gradient = gradientBackground;
    Invalidate(FALSE);
}

void CUiControlLabel::OnPaint() {
    CPaintDC dc(this);
    const int saved = dc.SaveDC();
    CRect client(clientRectOf(this));
    if (m_gradient)
        drawBox(&dc, client, CColor(0), getParentGradientColors(this), 0, 0, 1.0);
    else
        dc.FillSolidRect(&client, kUiFlatFace.toColorRef());
    CColor text = kUiTextColor;
    if (!m_enabled)
        darkenColor(text);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text.toColorRef());
    CRect textRect = client;
    // On the flat panel the text is set in from the edges. A single line gets no vertical padding,
    // since it is centred in the full height.
    if (!m_gradient) {
        const int padding = scaledPixels(kUiPadding);
        textRect.DeflateRect(padding, m_singleLine ? 0 : padding);
    }
    UINT format = DT_NOPREFIX | (m_centered ? DT_CENTER : DT_LEFT);
    format |= m_singleLine ? (DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS) : DT_WORDBREAK;
    // An empty shown text falls back to the window text, so setShownText with an empty string does
    // not blank a label that has one.
    dc.DrawText(m_shownText.empty() ? GetWindowTextString() : m_shownText, &textRect, format);
    // Takes the font out of the device context again.
    dc.RestoreDC(saved);
}

void CUiControlLabel::OnEnable(BOOL enable) {
    m_enabled = enable != FALSE;
    Invalidate(FALSE);
}
