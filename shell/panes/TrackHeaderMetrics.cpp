/*
 * Lays out and draws a track header and finds the button under the pointer. update must run first,
 * and again when the scale or row size changes, because it makes the fonts and the rectangles.
 * draw and hitTest shift those same rectangles to the header's corner, so what is drawn and what
 * reacts stay together.
 */
#include "shell/panes/TrackHeaderMetrics.h"

#include "ui/Drawing.h"
#include "ui/Theme.h"

#include <cairo.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

CRect movedBy(const CRect& rect, int dx, int dy) {
    CRect moved = rect;
    moved.OffsetRect(dx, dy);
    return moved;
}

} // namespace

void CTrackHeaderMetrics::update(int headerWidth, int height) {
    width = headerWidth;
    rowHeight = height;
    createUiFont(m_nameFont, kUiFontSize, false);
    createUiFont(m_selectedFont, kUiFontSize, true);
    createUiFont(m_buttonFont, kUiControlFontSize, false);
    // Everything follows from the scaled font size c. If c is 12, then d = 17 (button side), e = 4
    // (gap) and f = 24 (button top): mute spans x 4 to 21, solo 25 to 42, and the dot starts at
    // 54.
    const int c = static_cast<int>(kUiControlFontSize * g_dpiScale);
    const int d = static_cast<int>(c * 1.45);
    const int e = static_cast<int>(d * 0.25);
    const int f = c + 3 * e;
    buttonPx = c;
    margin = e;
    mute = CRect(e, f, e + d, f + d);
    solo = CRect(d + 2 * e, f, 2 * d + 2 * e, f + d);
    const int dotLeft = 2 * d + 5 * e;
    // Centres a circle of c - 2 pixels against the buttons, less one pixel that draw adds back:
    // with c = 12 and d = 17 that is f + 3 - 1.
    const int dotTop = f + (d - c + 2) / 2 - 1;
    dot = CRect(dotLeft, dotTop, dotLeft + c - 2, dotTop + c - 2);
}

// dx and dy are the header's top-left corner, in the same coordinates as point.
CTrackHeaderMetrics::HeaderHit CTrackHeaderMetrics::hitTest(int dx, int dy, POINT point) const {
    if (movedBy(mute, dx, dy).PtInRect(point))
        return HitMute;
    if (movedBy(solo, dx, dy).PtInRect(point))
        return HitSolo;
    if (movedBy(dot, dx, dy).PtInRect(point))
        return HitColor;
    return HitNone;
}

void CTrackHeaderMetrics::draw(CDC* dc, const RECT& header, const std::string& label, bool selected,
                               POINT mouse, const CColor& color, bool muted, bool soloed) {
    const int e = margin;
    dc->SetBkMode(TRANSPARENT);
    dc->SelectObject(selected ? &m_selectedFont : &m_nameFont);
    CRect text(header.left + e, header.top + e, header.left + e + width - scaledPixels(4),
               header.top + e + rowHeight);
    // No text colour is set here, so the label takes the one dc already has; it has to come before
    // the buttons, which set their own.
    dc->DrawText(label, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);

    dc->SelectObject(&m_buttonFont);
    drawButton(dc, movedBy(mute, header.left, header.top), "M", muted, mouse);
    drawButton(dc, movedBy(solo, header.left, header.top), "S", soloed, mouse);

    const CRect place = movedBy(dot, header.left, header.top);
    // Only the drawing is a pixel lower; the hover test uses the unshifted place, as hitTest does.
    drawDot(dc, movedBy(place, 0, 1), color, place.PtInRect(mouse));
}

void CTrackHeaderMetrics::drawButton(CDC* dc, const CRect& rect, const char* letter, bool on,
                                     POINT mouse) {
    const bool hovered = rect.PtInRect(mouse);
    CColor text = kUiTextColor;
    CColorPair face = kUiButtonGradient;
    // The on state comes first: hovering then only brightens the face from 180 to 230, and the
    // accent colour is kept for buttons that are off.
    if (on) {
        text = CColor(40);
        face = CColorPair(CColor(hovered ? 230 : 180));
    } else if (hovered) {
        text = kUiControlAccent;
        lightenColor(text);
        face = CColorPair(CColor(120));
    }
    drawBox(dc, rect, kUiFrameGrey, face, 1, 0, 1.0);
    dc->SetTextColor(text.toColorRef());
    CRect place = rect;
    dc->DrawText(letter, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CTrackHeaderMetrics::drawDot(CDC* dc, const CRect& rect, const CColor& color, bool hovered) {
    cairo_t* cr = dc->getCairo();
    if (!cr)
        return;
    const double radius = rect.Width() / 2.0;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // cairo_save does not cover the path, and a leftover current point would be joined to the arc
    // by a line.
    cairo_new_path(cr);
    cairo_arc(cr, rect.left + radius, rect.top + radius, radius, 0, 2 * kPi);
    setSourceColor(cr, color, 1.0);
    // The path is kept so that the outline below follows the same circle.
    cairo_fill_preserve(cr);
    setSourceColor(cr, CColor(hovered ? 255 : 200), 1.0);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
}
