#pragma once

#include "core/base/Colors.h"
#include "platform/window/Dc.h"

#include <string>

// The layout of one track header at the display scale: the label, the M and S buttons and
// the colour dot, with rectangles relative to the header's top-left corner.
class CTrackHeaderMetrics {
public:
    enum HeaderHit { HitMute = 0, HitSolo = 1, HitColor = 2, HitNone = 3 };

    void update(int width, int rowHeight);
    // The button under point, with the rectangles moved by (dx, dy).
    HeaderHit hitTest(int dx, int dy, POINT point) const;
    void draw(CDC* dc, const RECT& header, const std::string& label, bool selected, POINT mouse,
              const CColor& color, bool mute, bool solo);

    int buttonPx = 0;
    int margin = 0;
    CRect mute;
    CRect solo;
    CRect dot;
    int width = 0;
    int rowHeight = 0;

private:
    void drawButton(CDC* dc, const CRect& rect, const char* letter, bool on, POINT mouse);
    void drawDot(CDC* dc, const CRect& rect, const CColor& color, bool hovered);

    CFont m_nameFont;
    CFont m_selectedFont;
    CFont m_buttonFont;
};
