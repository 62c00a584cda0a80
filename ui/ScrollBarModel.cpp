#include "ui/ScrollBarModel.h"

#include "ui/Drawing.h"

#include <algorithm>

namespace {

constexpr double kAllVisible = 0.999995;

int insetOf(int thickness) {
    const int inset = thickness - static_cast<int>(thickness * 0.75);
    return inset < 3 ? 2 : inset;
}

} // namespace

void CScrollBarModel::setGeometry(bool vertical, int left, int top, int right, int bottom,
                                  double total, double itemSize) {
    m_vertical = vertical;
    m_track = {left, top, right, bottom};
    m_dragging = false;
    const int length = trackLength();
    // Nothing to scroll, or no room to show a part: the page is the whole.
    if (total <= 0 || itemSize <= 0 || length <= 0)
        m_page = 1;
    else
        m_page = std::min(total, length / itemSize) / total;
    updateThumbRect();
}

void CScrollBarModel::setPosition(double fraction) {
    m_position = std::min(std::max(fraction, 0.0), 1 - getThumbFraction());
    m_position = std::max(m_position, 0.0);
}

int CScrollBarModel::trackLength() const {
    return m_vertical ? m_track.bottom - m_track.top : m_track.right - m_track.left;
}

// The pixels the thumb covers; its rectangle's far edge is inclusive.
int CScrollBarModel::thumbLength() const {
    return static_cast<int>(m_page * trackLength());
}

int CScrollBarModel::thumbStart() const {
    return m_vertical ? m_thumb.top - m_track.top : m_thumb.left - m_track.left;
}

double CScrollBarModel::getThumbFraction() const {
    const int length = trackLength();
    return length > 0 ? static_cast<double>(thumbLength()) / length : 1.0;
}

bool CScrollBarModel::inTrack(int x, int y) const {
    return x >= m_track.left && x < m_track.right && y >= m_track.top && y < m_track.bottom;
}

bool CScrollBarModel::onMouseDown(int x, int y) {
    if (!inTrack(x, y))
        return false;
    // The press itself is where a drag starts, even without a move before it.
    m_lastMouse = {x, y};
    const bool onThumb = m_vertical ? y >= m_thumb.top && y <= m_thumb.bottom
                                    : x >= m_thumb.left && x <= m_thumb.right;
    if (onThumb) {
        m_dragging = true;
        m_dragStart = m_lastMouse;
        m_dragOffset = thumbStart();
    } else {
        pageTowards(x, y);
    }
    return true;
}

bool CScrollBarModel::onMouseMove(int x, int y) {
    if (!m_dragging && !inTrack(x, y))
        return false;
    m_lastMouse = {x, y};
    if (!m_dragging)
        return false;
    const int length = trackLength();
    const int room = length - thumbLength();
    if (room <= 0)
        return false;
    const int delta = m_vertical ? y - m_dragStart.y : x - m_dragStart.x;
    const int start = std::max(std::min(delta + m_dragOffset, room), 0);
    m_position = static_cast<double>(start) / length;
    updateThumbRect();
    return true;
}

void CScrollBarModel::pageTowards(int x, int y) {
    const int length = trackLength();
    if (length <= 0)
        return;
    const int thumb = thumbLength();
    const bool forward = m_vertical ? y > m_thumb.bottom : x > m_thumb.right;
    int start = thumbStart() + (forward ? thumb : -thumb);
    start = std::max(std::min(start, length - thumb), 0);
    setPosition(static_cast<double>(start) / length);
    updateThumbRect();
}

void CScrollBarModel::updateThumbRect() {
    const int width = m_track.right - m_track.left;
    const int height = m_track.bottom - m_track.top;
    if (m_vertical) {
        const int inset = insetOf(width);
        m_thumb.left = m_track.left + inset;
        m_thumb.top = static_cast<int>(m_track.top + m_position * height);
        m_thumb.right = m_track.right - inset + 1;
        m_thumb.bottom = m_thumb.top + static_cast<int>(m_page * height) - 1;
    } else {
        const int inset = insetOf(height);
        m_thumb.left = static_cast<int>(m_track.left + m_position * width);
        m_thumb.top = m_track.top + inset - 1;
        m_thumb.right = m_thumb.left + static_cast<int>(m_page * width) - 1;
        m_thumb.bottom = m_track.bottom - inset;
    }
}

void CScrollBarModel::paint(CDC* dc) {
    updateThumbRect();
    drawScrollBar(dc, m_track, m_page >= kAllVisible ? RECT{} : m_thumb);
    const POINT end =
        m_vertical ? POINT{m_track.left, m_track.bottom} : POINT{m_track.right, m_track.top};
    drawLine(dc, {m_track.left, m_track.top}, end, RGB(130, 130, 130), 1);
}
