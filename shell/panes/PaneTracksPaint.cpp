/*
 * Paints the pane in layers and, between paints, marks the parts that have to be painted again.
 * Rows come first, then blocks, fades and volume lines clipped to the content, then headers, play
 * head and scroll bar; rows and segments outside the area being painted are skipped. Each paint
 * stores in m_shown what it was based on, and hoverChanged compares that with the present state to
 * choose between the play head's columns and the whole pane. What the invalidate methods mark must
 * cover what the draw methods fill.
 */
#include "core/model/OrvenDoc.h"
#include "shell/panes/PaintArea.h"
#include "shell/panes/PaneTracks.h"
#include "shell/panes/SegmentEdits.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"

namespace {

// The light tint of a segment's colour that its fades and volume line are drawn in.
CColor tintOf(const CColor& color) {
    CColorHsl hsl = color.toHsl();
    // Goes 95 percent of the way to white: a lightness of 0.4 becomes 0.4 + 0.6 * 0.95 = 0.97.
    hsl.lightness += (1.0f - hsl.lightness) * 0.95f;
    hsl.clamp();
    return hsl.toColor();
}

} // namespace

void CPaneTracks::OnPaint() {
    CPaintBuffer buffer(this);
    paintContent(buffer.dc());
}

void CPaneTracks::paintContent(CDC& dc) {
    m_shown = shownNow();
    CRect client;
    GetClientRect(&client);
    // A part repaint keeps the line where the invalidation that moved it put it: the mixer
    // moves on in between, and a line drawn elsewhere would be cut off by the clip.
    const CPaintArea area(dc);
    if (area.covers(client))
        m_shownPlayheadX = playheadX();
    dc.FillSolidRect(&client, RGB(42, 42, 42));
    drawRows(dc, area);
    // Blocks scrolled out of the time window stay out of the margins.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&contentRect);
    drawSegments(dc, area);
    drawFades(dc, area);
    drawVolumeLines(dc, area);
    // Lifts the clip to the content, which would otherwise cut off the headers and the scroll bar.
    // The play head comes after the headers and so lies on top of them.
    dc.RestoreDC(saved);
    drawHeaders(dc, area);
    drawPlayheadAt(&dc, m_shownPlayheadX);
    m_scroll.paint(&dc);
    drawLine(&dc, {rightRect.left, rightRect.top}, {rightRect.left, rightRect.bottom},
             RGB(150, 150, 150), 1);
}

void CPaneTracks::drawRows(CDC& dc, const CPaintArea& area) {
    const COrvenDoc& doc = session();
    const CTrackRows r = rows();
    // Space left free at the foot of a row. The row's bottom is its last pixel line, so at scale 1
    // a row from 100 to 159 is filled up to and including 155, and 4 lines stay dark.
    const int gap = 2 * scaled(2);
    for (int i = 0; i < r.count; ++i) {
        const CTrackRows::Bounds row = r.rowBounds(i);
        if (!row.visible || !area.meetsRows(row.top, row.bottom))
            continue;
        // Rows of tracks that cannot be heard are brown instead of grey; the selected row takes
        // the lighter shade of either.
        const bool audible = doc.tracks.isTrackAudible(i);
        COLORREF fill = audible ? RGB(60, 60, 60) : RGB(100, 78, 50);
        if (i == selectedTrack)
            fill = audible ? RGB(80, 80, 80) : RGB(131, 103, 67);
        const CRect area(contentRect.left, row.top, contentRect.right, row.bottom + 1 - gap);
        dc.FillSolidRect(&area, fill);
    }
    // The mark lies just above the target row, in the header column. Its size is repeated in
    // invalidateDropMark, so the two have to change together.
    if (m_trackDrag && m_dropTarget != -1) {
        const CTrackRows::Bounds row = r.rowBounds(m_dropTarget);
        if (row.visible) {
            const CRect mark(0, row.top - scaled(2) - 1, leftRect.right - scaled(2), row.top);
            dc.FillSolidRect(&mark, kUiAccentColor.toColorRef());
        }
    }
}

// Only the segments of visible rows that meet the area being painted.
template <class Draw>
void CPaneTracks::forEachVisibleSegment(const CPaintArea& area, Draw draw, bool selectedLast) {
    const COrvenDoc& doc = session();
    const CTrackRows r = rows();
    // The least width of a block, as in blockRect. Testing the bare segment rectangle would miss
    // the widened part of a short segment.
    const int widest = 2 * scaled(6);
    const auto meets = [&](int t, int i) {
        const CSegment& s = *doc.tracks.getTrack(t).segments.getSegment(i);
        CRect block = r.segmentRect(s.start, s.end, t);
        block.right = std::max(block.right, block.left + widest);
        // One pixel more on each side, so that a block touching the painted area is drawn as well.
        block.InflateRect(1, 1);
        return area.meets(block);
    };
    for (int t = 0; t < r.count; ++t) {
        const CTrackRows::Bounds row = r.rowBounds(t);
        if (!row.visible || !area.meetsRows(row.top, row.bottom))
            continue;
        const CSegments& segments = doc.tracks.getTrack(t).segments;
        for (int i = 0; i < segments.getCount(); ++i) {
            if ((!selectedLast || t != selectedTrack || i != selectedSegment) && meets(t, i))
                draw(t, i);
        }
    }
    // Left out of the loop above and drawn here, so that it lies on top of its neighbours. Without
    // selectedLast the loop has already drawn it in its turn.
    if (selectedLast && getSelectedSegment() && r.rowBounds(selectedTrack).visible &&
        meets(selectedTrack, selectedSegment))
        draw(selectedTrack, selectedSegment);
}

void CPaneTracks::drawSegments(CDC& dc, const CPaintArea& area) {
    forEachVisibleSegment(
        area, [&](int t, int i) { drawSegment(dc, t, i); }, true);
}

void CPaneTracks::drawSegment(CDC& dc, int track, int index) {
    const CSegments& segments = session().tracks.getTrack(track).segments;
    const CSegment& segment = *segments.getSegment(index);
    const CRect rect = blockRect(segment, track);
    CRect previous, next;
    // The rectangles show where the block overlaps its neighbours; just their widths go into the
    // drawing.
    getOverlapRects(track, index, previous, next);
    drawSegmentBlock(&dc, rect, previous.Width(), next.Width(), segment.color,
                     track == selectedTrack && index == selectedSegment);
    drawSegmentName(dc, segment, rect);
}

void CPaneTracks::drawSegmentName(CDC& dc, const CSegment& segment, const CRect& rect) {
    if (rect.bottom - rect.top + 1 < m_labelHeight)
        return;
    CRect text = rect;
    text.DeflateRect(scaled(6), scaled(6) / 2);
    // The name keeps the hue of its segment, at full saturation and a low lightness, so that it
    // reads as a dark shade of the block.
    CColorHsl hsl = segment.color.toHsl();
    hsl.saturation = 1.0f;
    hsl.lightness = 0.2f;
    m_names.draw(dc, segment.name, text, m_labelFont, hsl.toColor());
}

void CPaneTracks::drawFades(CDC& dc, const CPaintArea& area) {
    const int length = session().length;
    const CTrackRows r = rows();
    forEachVisibleSegment(
        area,
        [&](int t, int i) {
            const CSegment& s = *session().tracks.getTrack(t).segments.getSegment(i);
            // In the unit of the session's length, as the fade lengths are.
            const double duration = (s.end - s.start) * length;
            double fadeIn = 0.0, fadeOut = 0.0;
            s.getFadeLengths(duration, fadeIn, fadeOut);
            const CRect block = r.segmentRect(s.start, s.end, t);
            CRect in = block, out = block;
            // Both fades start with no width, which is what remains for a segment without duration
            // and avoids dividing by zero below.
            in.right = in.left;
            out.left = out.right;
            if (duration > 0) {
                // Fades take their share of the true segment rectangle, not of the widened block:
                // 2 of a duration of 10 on 200 pixels gives 40.
                in.right = block.left + static_cast<int>(block.Width() * fadeIn / duration);
                out.left = block.right - static_cast<int>(block.Width() * fadeOut / duration);
            }
            in.DeflateRect(2, 2);
            out.DeflateRect(2, 2);
            const CColor tint = tintOf(s.color);
            drawFadeCurve(&dc, false, in, static_cast<TypeFadeCurve>(s.fadeInCurve), tint, 1.5);
            drawFadeCurve(&dc, true, out, static_cast<TypeFadeCurve>(s.fadeOutCurve), tint, 1.5);
        },
        false);
}

void CPaneTracks::drawVolumeLines(CDC& dc, const CPaintArea& area) {
    const CTrackRows r = rows();
    forEachVisibleSegment(
        area,
        [&](int t, int i) {
            CSegment& s = *session().tracks.getTrack(t).segments.getSegment(i);
            drawSegmentVolume(dc, s, r.segmentRect(s.start, s.end, t));
        },
        true);
}

CRect CPaneTracks::volumeArea(const CRect& block) const {
    CRect area = block;
    area.DeflateRect(0, scaled(4));
    return area;
}

void CPaneTracks::drawSegmentVolume(CDC& dc, CSegment& segment, const CRect& block) {
    const CRect area = volumeArea(block);
    // Too small for a readable line. The band is already 4 pixels shorter at top and bottom at
    // scale 1, so a block must be at least 11 pixels high there.
    if (area.Width() < scaled(15) || area.Height() < scaled(3))
        return;
    const CColor tint = tintOf(segment.color);
    switch (segment.volume.getMode()) {
    case TypePropertyMode::Value: {
        // The value is a percentage with 100 at the top: 75 in a band 40 pixels high lies 10
        // pixels below its top.
        const int y =
            area.top + static_cast<int>(area.Height() * (1 - segment.volume.getValue() / 100.0));
        drawLine(&dc, {area.left, y}, {area.right, y}, tint.toColorRef(), 1);
        break;
    }
    case TypePropertyMode::Graph: {
        const CGraph& graph = segment.volume.graph();
        drawGraphCurve(&dc, graph.getPoints(), graph.getSmoothedPoints(), area, false, tint, -1,
                       1.5, 1);
        break;
    }
    default: // a random walk has no line to show
        break;
    }
}

std::string CPaneTracks::headerLabel(int track) const {
    const CTracks& tracks = session().tracks;
    if (!tracks.getTrack(track).name.empty())
        return tracks.getTrack(track).name;
    CTrackTypeInfo info;
    tracks.getTrackTypeInfo(track, info);
    return info.typeName;
}

void CPaneTracks::drawHeaders(CDC& dc, const CPaintArea& area) {
    const COrvenDoc& doc = session();
    const CTrackRows r = rows();
    // The hover looks follow the pointer's position at the time of painting, so a header the mouse
    // has left keeps them until it is painted again; invalidateStep sees to that.
    const CPoint mouse = getCursorPos();
    const int gap = 2 * scaled(2);
    for (int i = 0; i < r.count; ++i) {
        const CTrackRows::Bounds row = r.rowBounds(i);
        if (!row.visible ||
            !area.meets(CRect(leftRect.left, row.top, leftRect.right, row.bottom + 1)))
            continue;
        const CTrack& track = doc.tracks.getTrack(i);
        const bool selected = i == selectedTrack;
        const CRect background(0, row.top, leftRect.Width() - scaled(2), row.bottom + 1 - gap);
        drawBox(&dc, background, CColor(0),
                selected ? CColorPair(CColor(138), CColor(105))
                         : CColorPair(CColor(95), CColor(80)),
                0, 0, 1.0);
        dc.SetTextColor(selected ? RGB(248, 248, 248) : RGB(230, 230, 230));
        m_header.draw(&dc, CRect(leftRect.left, row.top, leftRect.right, row.bottom),
                      headerLabel(i), selected, mouse, track.color, track.mute, track.solo);
    }
}

// Only what a move changed: the dragged row, the drop mark, the header under the mouse with
// its hover looks; the hover line follows through the view.
void CPaneTracks::invalidateStep(CPoint point, int dropBefore) {
    // Either edge changes the layout of all rows, so a part repaint would not do.
    if (m_mouseDown && (m_rowEdgeDrag || m_headerEdgeDrag)) {
        Invalidate(FALSE);
        return;
    }
    if (m_trackDrag) {
        // The dragged track itself stays in place until the drop, so the mark is all that moves,
        // from its old gap to the new one.
        if (m_dropTarget != dropBefore) {
            invalidateDropMark(dropBefore);
            invalidateDropMark(m_dropTarget);
        }
        return;
    }
    // A segment drag stays within its track, whose row also holds the neighbours with changing
    // overlaps and fades.
    if (m_mouseDown && selectedTrack != -1)
        invalidateRowContent(selectedTrack);
    const bool overHeaders = point.x <= leftRect.right + 1;
    if (overHeaders || m_hotHeader != -1) {
        // The header left and the one entered are both repainted, the first to lose its hover look
        // and the second to gain it. An index of -1 is ignored by invalidateHeader.
        invalidateHeader(m_hotHeader);
        m_hotHeader = overHeaders ? hoverTrack : -1;
        invalidateHeader(m_hotHeader);
    }
}

// Reaches one pixel above and below the row, and on the right to the pane's edge instead of the
// content's.
void CPaneTracks::invalidateRowContent(int track) {
    const CTrackRows::Bounds row = rows().rowBounds(track);
    CRect client;
    GetClientRect(&client);
    const CRect band(contentRect.left, row.top - 1, client.right, row.bottom + 1);
    InvalidateRect(&band, FALSE);
}

void CPaneTracks::invalidateShownProperty(const CSmartProperty& property) {
    if (!document())
        return;
    const CTracks& tracks = session().tracks;
    const CTrackRows r = rows();
    for (int t = 0; t < r.count; ++t) {
        if (!r.rowBounds(t).visible)
            continue;
        const CSegments& segments = tracks.getTrack(t).segments;
        for (int i = 0; i < segments.getCount(); ++i) {
            const CSegment& s = *segments.getSegment(i);
            // Matched by address, not by value: the property must be the very object inside a
            // segment, and one that is no segment's volume repaints nothing.
            if (&s.volume != &property)
                continue;
            // Room for the curve's stroke and its anti-aliasing; blocks stay in the content.
            CRect area = volumeArea(r.segmentRect(s.start, s.end, t));
            area.InflateRect(2, 2);
            // IntersectRect returns zero for an empty result, so a segment scrolled out of the
            // time window causes no repaint.
            if (area.IntersectRect(area, contentRect))
                InvalidateRect(&area, FALSE);
        }
    }
}

void CPaneTracks::invalidateHeader(int track) {
    // Takes in -1 for no header as well as an index left over from before tracks were removed.
    if (track < 0 || track >= session().tracks.getCount())
        return;
    const CTrackRows::Bounds row = rows().rowBounds(track);
    const CRect header(leftRect.left, row.top - 1, leftRect.right, row.bottom + 1);
    InvalidateRect(&header, FALSE);
}

void CPaneTracks::invalidateDropMark(int target) {
    if (target < 0)
        return;
    const int top = rows().rowBounds(target).top;
    // One pixel more above and below than the mark in drawRows: at scale 1 with the row's top at
    // 100, the mark spans 97 to 100 and this area 96 to 101.
    const CRect mark(0, top - scaled(2) - 2, leftRect.right, top + 1);
    InvalidateRect(&mark, FALSE);
}

// The values are matched to the fields of Shown by position, so a new field has to go in at the
// same place in both. A setting that changes the look of the rows but is missing here does not
// lead hoverChanged to a full repaint.
CPaneTracks::Shown CPaneTracks::shownNow() const {
    const COrvenDoc& doc = session();
    return {doc.zoom,        doc.viewStart,   doc.viewEnd,   m_scroll.getPosition(),
            doc.headerWidth, doc.rightMargin, doc.rowHeight, doc.tracks.getCount(),
            selectedTrack,   selectedSegment};
}

void CPaneTracks::hoverChanged() {
    if (!document())
        return;
    // Zoom, scrolling, layout or selection has changed since the last paint, so moving the line
    // alone would leave old rows on the screen.
    if (!(shownNow() == m_shown)) {
        Invalidate(FALSE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int now = playheadX();
    for (const CRect& column : playheadMoveRects(m_shownPlayheadX, now, client.bottom))
        InvalidateRect(&column, FALSE);
    // The part repaint that follows draws the line at this stored column and does not ask for the
    // position again, so it has to match the columns just marked.
    m_shownPlayheadX = now;
}
