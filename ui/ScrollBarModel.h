#pragma once

// A scroll bar without a window: geometry, position, page and thumb drag, painted by its
// owner. Position and page are fractions of the whole.

#include "platform/window/Dc.h"

class CScrollBarModel {
public:
    void setGeometry(bool vertical, int left, int top, int right, int bottom, double total,
                     double itemSize);
    void setPosition(double fraction);
    double getPosition() const { return m_position; }
    double getPage() const { return m_page; }
    double getThumbFraction() const;
    bool onMouseDown(int x, int y);
    bool onMouseMove(int x, int y);
    void onMouseUp() { m_dragging = false; }
    void pageTowards(int x, int y);
    void updateThumbRect();
    void paint(CDC* dc);

    bool isDragging() const { return m_dragging; }
    const RECT& getTrack() const { return m_track; }
    const RECT& getThumb() const { return m_thumb; }

private:
    bool inTrack(int x, int y) const;
    int trackLength() const;
    int thumbLength() const;
    int thumbStart() const;

    bool m_vertical = false;
    RECT m_track{};
    RECT m_thumb{};
    bool m_dragging = false;
    POINT m_lastMouse{};
    POINT m_dragStart{};
    int m_dragOffset = 0;
    double m_position = 0;
    double m_page = 0;
};
