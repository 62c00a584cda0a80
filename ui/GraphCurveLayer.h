#pragma once

#include "platform/window/Dc.h"
#include "ui/Drawing.h"

// The line and the point markers of a curve being edited, kept in a bitmap of the window's
// size: a drag step moves one point, and only the columns that its neighbours span are
// drawn again, so a repaint is mostly one blend.
class CGraphCurveLayer {
public:
    // Brings the bitmap up to the curve and blends it over dc.
    void paint(CDC& dc, CSize size, const GraphCurveDrawing& curve);

private:
    void redraw(double left, double right);

    CBitmap m_bitmap;
    CDC m_dc;
    GraphCurveDrawing m_drawn;
    double m_scale = 0;
    bool m_valid = false;
};
