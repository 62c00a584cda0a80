/*
 * Formats clock times and draws short texts into margin strips; the drawing functions leave their
 * font, colour and background mode set in the device context, so a caller that needs the former
 * state has to save it.
 */
#include "shell/panes/PaneTexts.h"

#include "core/base/TimeTexts.h"
#include "ui/Theme.h"

// Nothing is carried between the fields: 100 hundredths would print as .100, so callers pass
// values already in range.
std::string formatClockHundredths(int hours, int minutes, int seconds, int hundredths) {
    return formatStdString("%2.2d:%2.2d:%2.2d.%2.2d", hours, minutes, seconds, hundredths);
}

void drawMarginText(CDC& dc, const CRect& strip, const std::string& text, CFont& font,
                    COLORREF color) {
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    CRect rect = strip;
    rect.left += scaledPixels(6);
    dc.DrawText(text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

void drawStateLetter(CDC& dc, const CRect& strip, const char* letter, CFont& font) {
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kUiAccentColor.toColorRef());
    const CSize size = dc.GetTextExtent(letter);
    dc.TextOut(strip.left + (strip.Width() - size.cx) / 2 + 1,
               strip.top + (strip.Height() - size.cy) / 2, letter);
}
