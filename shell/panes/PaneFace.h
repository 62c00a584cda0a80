#pragma once

#include "platform/window/Dc.h"

#include <functional>

// What a pane draws under its changing parts that only its size changes (the transport
// bar's gradient, a meter's framed box), kept in a bitmap: a playback tick repaints the
// meters ten times a second over the same face. Faces are opaque, so a copy shows what
// drawing the face anew shows.
class CPaneFace {
public:
    // Copies the face of a client of the size to dc, drawing it with draw first when the
    // size or the display scale changed.
    void paint(CDC& dc, CSize size, const std::function<void(CDC&)>& draw);

private:
    CBitmap m_bitmap;
    CDC m_dc;
    double m_scale = 0;
    bool m_valid = false;
};
