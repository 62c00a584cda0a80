#pragma once

#include "platform/window/Dc.h"

#include <vector>

// The part of a pane that one paint repaints, as the rectangles of its clip region: a step
// that invalidated a row and two thin columns skips what lies between them, which the
// clip's bounding box would take in.
class CPaintArea {
public:
    explicit CPaintArea(CDC& dc);

    bool meets(const CRect& rect) const;
    bool meetsRows(int top, int bottom) const;
    bool covers(const CRect& rect) const;

private:
    std::vector<CRect> m_rects;
};
