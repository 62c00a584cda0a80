/*
 * Draws a progress bar, with the percentage beside it if wanted. setProgress stores a fraction,
 * where 1 is complete, and requests a repaint; the text and the filled width are both derived from
 * it.
 */
#include "ui/UiControlProgress.h"

#include "ui/ControlInput.h"
#include "ui/Theme.h"

#include <cmath>
#include <cstdio>

CUiControlProgress::CUiControlProgress() : m_fontPixels(scaledPixels(kUiControlFontSize)) {
    mapHandler<WM_PAINT>(&CUiControlProgress::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CUiControlProgress::OnEraseBkgnd);
    createUiFont(m_font, m_fontPixels / g_dpiScale, false);
}

void CUiControlProgress::setProgress(double fraction) {
    m_progress = fraction;
    Invalidate(FALSE);
}

std::string CUiControlProgress::getProgressText() const {
    // Rounded, so that 0.289 shows 29 % and a finished job 100 %.
    char text[32];
    // Scaling by 100 twice rounds to two decimals: 0.28912 becomes 2891 and prints as 28.91%. The
    // width of 3 in the format pads short whole numbers with spaces.
    if (m_twoDecimals)
        std::snprintf(text, sizeof text, "%3.2f%%", std::round(m_progress * 100 * 100) / 100);
    else
        std::snprintf(text, sizeof text, "%3.0f%%", std::round(m_progress * 100));
    return text;
}

RECT CUiControlProgress::barRect() const {
    CRect client(clientRectOf(this));
    const int inset = scaledPixels(4);
    CRect bar = client;
    bar.DeflateRect(inset, inset);
    bar.left = m_showText ? client.left + scaledPixels(60) : inset;
    // The left edge must be final before this line. In a 300 pixel wide client at scale 1 with
    // text, the bar can run from 60 to 296, so 0.5 ends it at 60 + 118 = 178.
    bar.right = static_cast<int>(bar.left + (bar.right - bar.left) * m_progress);
    return bar;
}

void CUiControlProgress::OnPaint() {
    CPaintDC paint(this);
    CRect client(clientRectOf(this));
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);

    memory.FillSolidRect(&client, kUiFlatFace.toColorRef());
    const int inset = scaledPixels(4);
    if (m_showText) {
        CRect textRect(client.left, client.top, client.left + scaledPixels(60), client.bottom);
        textRect.DeflateRect(inset, inset);
        memory.SelectObject(&m_font);
        memory.SetBkMode(TRANSPARENT);
        memory.SetTextColor(kUiTextColor.toColorRef());
        memory.DrawText(getProgressText(), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    const RECT bar = barRect();
    // No fill is drawn at zero progress or when the window is too narrow for a bar.
    if (bar.right > bar.left)
        memory.FillSolidRect(&bar, RGB(255, 150, 0));
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // Frees the bitmap from the device context, as it is destroyed first.
    memory.SelectObject(old);
}
