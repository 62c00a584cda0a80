/*
 * Finds what lies under a mouse point: a row, a segment, a header button or an edge that can be
 * dragged. updateHoverTrack has to run before updateHoverSegment, isOnRowEdge and
 * isOverSegmentColumn, which read hoverTrack. Segments are looked up by time first and then
 * checked against their drawn block.
 */
#include "core/model/OrvenDoc.h"
#include "shell/panes/PaneTracks.h"
#include "ui/Theme.h"

#include <algorithm>
#include <cstdlib>

void CPaneTracks::updateHoverTrack(CPoint point) {
    hoverTrack = rows().rowAt(point.y);
}

double CPaneTracks::sessionFractionAt(int x) const {
    const CRect& strip = contentRect;
    // One less than the width, so that the strip's last pixel gives viewEnd. For a strip from 100
    // to 501 and a view from 0.2 to 0.6, x = 300 is 200 / 400 of the way and gives 0.4.
    const int span = strip.right - strip.left - 1;
    if (span <= 0 || x < strip.left || x > strip.right)
        return -1.0;
    const COrvenDoc& doc = session();
    return doc.viewStart +
           static_cast<double>(x - strip.left) / span * (doc.viewEnd - doc.viewStart);
}

CRect CPaneTracks::blockRect(const CSegment& segment, int track) const {
    CRect rect = rows().segmentRect(segment.start, segment.end, track);
    rect.right = std::max(rect.right, rect.left + 2 * scaled(6));
    return rect;
}

void CPaneTracks::updateHoverSegment(CPoint point) {
    hoverSegment = -1;
    if (hoverTrack == -1 || session().tracks.getCount() == 0)
        return;
    const CTrackRows r = rows();
    // The selected block is painted over its neighbours, so it also wins the hit where blocks
    // overlap.
    if (const CSegment* selected = getSelectedSegment()) {
        if (blockRect(*selected, selectedTrack).PtInRect(point)) {
            hoverSegment = selectedSegment;
            return;
        }
    }
    const CSegments& segments = session().tracks.getTrack(hoverTrack).segments;
    const double tolerance = scaled(6) * 2 / r.sessionWidth();
    const int hit = segments.hitTest(sessionFractionAt(point.x), tolerance);
    if (hit == -1)
        return;
    // The lookup knows times alone; this rejects points above or below the block.
    if (blockRect(*segments.getSegment(hit), hoverTrack).PtInRect(point))
        hoverSegment = hit;
}

bool CPaneTracks::isOverHeaderButton(CPoint point) const {
    const CTrackRows r = rows();
    for (int i = 0; i < r.count; ++i) {
        const CTrackRows::Bounds row = r.rowBounds(i);
        if (row.visible && m_header.hitTest(0, row.top, point) != CTrackHeaderMetrics::HitNone)
            return true;
    }
    return false;
}

bool CPaneTracks::clickHeaderButton(CPoint point) {
    const CTrackRows r = rows();
    for (int i = 0; i < r.count; ++i) {
        const CTrackRows::Bounds row = r.rowBounds(i);
        if (!row.visible)
            continue;
        const int hit = m_header.hitTest(0, row.top, point);
        if (hit != CTrackHeaderMetrics::HitNone) {
            onTrackHeaderAction(hit, i);
            // Stops at once, because the row snapshot dates from before the action.
            return true;
        }
    }
    return false;
}

bool CPaneTracks::isOnHeaderEdge(CPoint point) const {
    const CTrackRows r = rows();
    return r.count > 0 && point.y <= r.lastRowBottom() &&
           std::abs(point.x - leftRect.right) <= scaled(4);
}

bool CPaneTracks::isOnRowEdge(CPoint point) const {
    if (hoverTrack == -1 || point.x < leftRect.left || point.x > contentRect.right)
        return false;
    const CTrackRows::Bounds row = rows().rowBounds(hoverTrack);
    const int zone = scaled(4);
    // An edge is caught from both sides: 4 pixels each way at scale 1.
    return row.visible &&
           (std::abs(point.y - row.top) <= zone || std::abs(point.y - row.bottom) <= zone);
}

bool CPaneTracks::isOverSegmentColumn(CPoint point) {
    if (hoverTrack == -1)
        return false;
    const CTrackRows r = rows();
    const CSegments& segments = session().tracks.getTrack(hoverTrack).segments;
    const int hit = segments.hitTest(sessionFractionAt(point.x), scaled(6) * 2 / r.sessionWidth());
    if (hit == -1)
        return false;
    const CRect rect = blockRect(*segments.getSegment(hit), hoverTrack);
    return rect.left <= point.x && point.x <= rect.right;
}

// Travel since the press as a fraction of the session, negative to the left.
double CPaneTracks::getDragOffset(CPoint point) const {
    const double width = rows().sessionWidth();
    return width > 0 ? (point.x - m_pressPoint.x) / width : 0.0;
}
