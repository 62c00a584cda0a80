/*
 * Paints the lane graph from three off-screen bitmaps: an under layer with grid, reference curve
 * and legend, a composed layer that adds the edited curve, and a transparent scale layer.
 * paintLayers compares a LayerKey and a GraphCurveDrawing with those of the last drawing and
 * redraws a bitmap only when they differ. What moves with playback or the mouse is kept in
 * m_followed and drawn from there. playbackTick compares that state with a new one from
 * followedNow and invalidates just the rectangles that changed, so a tick leaves the bitmaps
 * alone.
 */
#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "core/model/Segment.h"
#include "shell/document/SessionDocument.h"
#include "shell/panes/PaintArea.h"
#include "shell/panes/PaneGraph.h"
#include "ui/Drawing.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Shared by the legend circle, the reference curve and the edited curve when that curve is itself
// the reference.
const CColor kReferenceColor(175, 135, 79);
constexpr COLORREF kLegendText = RGB(200, 210, 220);

} // namespace

// While playing, the mixer's position is divided by the session length, and a length of 0 gives
// -1.0 instead of a division by zero. When stopped, the hover position is used.
double CPaneGraph::followedPosition() const {
    const COrvenDoc& doc = session();
    if (doc.isPlaying)
        return doc.length > 0 ? mixer().getPlaybackPosition() / doc.length : -1.0;
    return getHoverPosition();
}

// The curve's value at the position is stretched over the lane's range: with min 0, max 40 and a
// curve value of 0.25 the text is "Point: 10 " and the unit. The text is empty when the position
// is outside the lane or there is no curve, and drawReadout then draws nothing.
std::string CPaneGraph::readoutText(double position) const {
    const double f = fractionInRange(position, m_lane.start, m_lane.end);
    if (f == -1.0 || !m_curve)
        return {};
    const double value = m_lane.min + (m_lane.max - m_lane.min) * m_curve->evaluate(f);
    char text[64];
    if (m_lane.twoDecimals)
        std::snprintf(text, sizeof text, "%2.2f ", value);
    else
        std::snprintf(text, sizeof text, "%d ", static_cast<int>(std::lround(value)));
    return "Point: " + std::string(text) + m_lane.unit;
}

// The order matters to drawLegend: the segment row, present only with a reference and lane kind 0,
// has index 1, and the reference's name comes last. The rows are also part of LayerKey, so a
// rename redraws the legend.
std::vector<std::string> CPaneGraph::legendRows() const {
    std::vector<std::string> rows{"Reference"};
    if (!m_reference.graph)
        return rows;
    if (m_lane.kind == 0)
        rows.push_back(m_referenceSegment && !m_referenceSegment->name.empty()
                           ? m_referenceSegment->name
                           : "Segment");
    rows.push_back(m_reference.name);
    return rows;
}

void CPaneGraph::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    const CRect& client = buffer.client();
    if (!document()) {
        dc.FillSolidRect(&client, RGB(110, 110, 110));
        return;
    }
    // The rectangle must be current before followedNow and the layers use it.
    updateCurveRect();
    // A whole plot shows the position as it is now; a part keeps what the tick found.
    if (CPaintArea(dc).covers(m_plotRect))
        m_followed = followedNow();
    paintLayers(dc, client);
    drawPlayheadAt(&dc, m_followed.playheadX);
    drawPositionMarker(dc);
    const CRect band(client.left, client.top, client.right,
                     client.top + static_cast<int>(52 * g_dpiScale));
    // The bar is drawn last, over the plot, and only when the clip box reaches its band. A tick
    // that invalidates a lower part skips it.
    CRect painted;
    dc.GetClipBox(&painted);
    if (painted.IntersectRect(painted, band))
        drawBarBackground(&dc, band, true);
}

void CPaneGraph::invalidatePlot() {
    InvalidateRect(&m_plotRect, FALSE);
}

// Works out what depends on the position, together with the placement it was worked out for.
// Without a curve or a position inside the lane the marker stays empty, and drawPositionMarker
// skips an empty box.
CPaneGraph::Followed CPaneGraph::followedNow() const {
    Followed now;
    now.stripLeft = contentRect.left;
    now.stripRight = contentRect.right;
    now.viewStart = session().viewStart;
    now.viewEnd = session().viewEnd;
    now.curve = m_curveRect;
    const double position = followedPosition();
    now.readout = readoutText(position);
    now.playheadX = playheadX();
    const double f = fractionInRange(position, m_lane.start, m_lane.end);
    if (f == -1.0 || !m_curve)
        return now;
    const COrvenDoc& doc = session();
    // The playback position is a fraction of the session and has to be mapped to the visible
    // window, while doc.hoverPosition is applied to the strip's width as it is.
    const double visible = doc.isPlaying ? sessionToVisible(position) : doc.hoverPosition;
    const int width = contentRect.right - contentRect.left;
    const int x = contentRect.left + static_cast<int>(width * visible);
    // A curve value of 1 lies at the top and 0 at the bottom: with a bottom of 252, a height of
    // 200 and a value of 0.25, y is 252 - 50 = 202.
    const int y =
        m_curveRect.bottom - static_cast<int>(m_curveRect.Height() * m_curve->evaluate(f));
    // The box is k pixels wide and high for odd and even k alike. With k = 7 it runs from x - 3 to
    // x + 4 and from y - 3 to y + 4.
    const int k = scaledPixels(7);
    const int left = x - k / 2;
    const int top = y - k / 2;
    now.marker = CRect(left, top, left + k, y + k - k / 2);
    return now;
}

// Both the drawing of the readout and its invalidation use this box; if they differed, parts of an
// old text could stay on screen.
CRect CPaneGraph::readoutBox() const {
    const int g = scaledPixels(8);
    return CRect(m_legendRect.left + g, m_legendRect.bottom - m_lineHeight - g, m_legendRect.right,
                 m_legendRect.bottom);
}

void CPaneGraph::playbackTick() {
    if (!document())
        return;
    updateCurveRect();
    const Followed now = followedNow();
    // A reference to m_followed, so the comparisons have to come before now is stored in it.
    const Followed& shown = m_followed;
    // When the strip, the view window or the curve rectangle has changed, the old marker and
    // playhead positions no longer say which pixels differ, so the whole plot is repainted.
    const bool placedAlike = now.stripLeft == shown.stripLeft &&
                             now.stripRight == shown.stripRight &&
                             now.viewStart == shown.viewStart && now.viewEnd == shown.viewEnd &&
                             now.curve == shown.curve;
    if (!placedAlike) {
        invalidatePlot();
        m_followed = now;
        return;
    }
    std::vector<CRect> parts;
    if (now.readout != shown.readout)
        parts.push_back(readoutBox());
    // The old box is repainted to remove the marker and the new one to show it. Both are copied
    // into parts, so storing the new state below does not change them.
    if (now.marker != shown.marker)
        parts.insert(parts.end(), {shown.marker, now.marker});
    for (const CRect& column : playheadMoveRects(shown.playheadX, now.playheadX, m_plotRect.bottom))
        parts.push_back(column);
    // Stored for the coming paint, which may cover only a part of the plot and then draws from
    // this state.
    m_followed = now;
    // Taken by value because IntersectRect writes the clipped rectangle back. An empty marker box
    // has no intersection and is dropped here.
    for (CRect part : parts)
        if (part.IntersectRect(part, m_plotRect))
            InvalidateRect(&part, FALSE);
}

// Collects the values that decide how the under and scale layers look. Anything new that those
// layers draw from has to be added here, or they keep showing the old picture.
CPaneGraph::LayerKey CPaneGraph::layerKey(const CRect& client) const {
    LayerKey key;
    key.size = client.Size();
    key.plot = m_plotRect;
    key.curve = m_curveRect;
    key.legend = m_legendRect;
    key.gridStep = m_gridStep;
    key.separator = leftRect.right;
    key.hasCurve = m_curve != nullptr;
    key.scale = g_dpiScale;
    // A reference that is the edited curve itself is left out of the under layer; paintLayers
    // draws it once, as the edited curve in the reference colour.
    if (m_reference.graph && m_reference.graph != m_curve)
        key.reference = curveDrawing(m_reference, false, kReferenceColor);
    key.legendRows = legendRows();
    key.segmentRow = m_lane.kind == 0;
    key.segmentColor = m_referenceSegment ? m_referenceSegment->color : CColor(110);
    key.min = m_lane.min;
    key.max = m_lane.max;
    return key;
}

// Brings the bitmaps up to date, then copies them to dc from back to front: the composed layer,
// the readout, the scale. The scale comes last so that its labels stay on top.
void CPaneGraph::paintLayers(CDC& dc, const CRect& client) {
    const LayerKey key = layerKey(client);
    const bool layersChanged = !m_layersValid || !(key == m_layerKey);
    if (layersChanged) {
        // The three bitmaps share one size and are made together, on the first paint and when the
        // client size changes. Otherwise their contents are drawn over.
        if (!m_underDc.isValid() || m_underBitmap.size() != key.size) {
            m_underDc.CreateCompatibleDC(&dc);
            m_underBitmap.CreateCompatibleBitmap(&dc, key.size.cx, key.size.cy);
            m_underDc.SelectObject(&m_underBitmap);
            m_scaleDc.CreateCompatibleDC(&dc);
            m_scaleBitmap.CreateCompatibleBitmap(&dc, key.size.cx, key.size.cy);
            m_scaleDc.SelectObject(&m_scaleBitmap);
            m_composedDc.CreateCompatibleDC(&dc);
            m_composedBitmap.CreateCompatibleBitmap(&dc, key.size.cx, key.size.cy);
            m_composedDc.SelectObject(&m_composedBitmap);
        }
        if (!m_underDc.isValid() || !m_scaleDc.isValid() || !m_composedDc.isValid())
            return;
        // Has to be stored before drawUnderLayer, which takes the reference curve from m_layerKey.
        m_layerKey = key;
        // Saving and restoring the state keeps the fonts and colours chosen by the drawing methods
        // from staying selected in the lasting DC.
        m_underDc.SaveDC();
        drawUnderLayer(m_underDc, client);
        m_underDc.RestoreDC(-1);
        // Clearing makes the bitmap fully transparent, so that only the labels cover the plot and
        // none are left from the last scale. The save and restore bring back the normal operator
        // before the text is drawn.
        cairo_t* cr = m_scaleDc.getCairo();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        m_scaleDc.SaveDC();
        drawScale(m_scaleDc);
        m_scaleDc.RestoreDC(-1);
        m_layersValid = true;
    }
    // Stays empty without a curve, which also makes it differ from a curve drawn earlier, so that
    // one is removed.
    GraphCurveDrawing curve;
    if (m_curve)
        curve = curveDrawing(m_lane, true,
                             m_curve == m_reference.graph ? kReferenceColor : CColor(210));
    // The composed layer starts as a copy of the under layer, so a change there forces a new copy
    // even if the curve is the same. The copy also wipes the previous curve.
    if (layersChanged || !m_composedValid || !(curve == m_composedCurve)) {
        m_composedDc.BitBlt(0, 0, key.size.cx, key.size.cy, &m_underDc, 0, 0, SRCCOPY);
        if (m_curve)
            drawEditedCurve(m_composedDc, client, curve);
        m_composedCurve = std::move(curve);
        m_composedValid = true;
    }
    dc.BitBlt(0, 0, key.size.cx, key.size.cy, &m_composedDc, 0, 0, SRCCOPY);
    drawReadout(dc);
    dc.drawSurface(m_scaleBitmap.surface(), 0, 0, key.size.cx, key.size.cy);
}

// The order is the stacking: the side fills cover what the reference strokes put outside the span,
// the legend covers the left fill, and the separator goes on top.
void CPaneGraph::drawUnderLayer(CDC& dc, const CRect& client) {
    dc.FillSolidRect(&client, RGB(110, 110, 110));
    dc.FillSolidRect(&m_curveRect, RGB(60, 60, 60));
    drawGrid(dc);
    const GraphCurveDrawing& reference = m_layerKey.reference;
    if (!reference.points.empty()) {
        drawGraphCurveDashes(&dc, reference);
        paintGraphCurveBody(dc.getCairo(), reference, -HUGE_VAL, HUGE_VAL);
    }
    drawSideFills(dc);
    drawLegend(dc);
    dc.FillSolidRect(leftRect.right, m_curveRect.top, 1, m_curveRect.Height() + 1,
                     RGB(190, 138, 64));
}

void CPaneGraph::drawEditedCurve(CDC& dc, const CRect& client, const GraphCurveDrawing& curve) {
    drawGraphCurveDashes(&dc, curve);
    m_curveLayer.paint(dc, client.Size(), curve);
    // The side fills and the legend cover the curve rows beside the span again, copied from
    // the layer under the curve: a clip of several rectangles would cost the strokes four
    // times as much.
    const int top = m_curveRect.top;
    // One more than the height, because the bottom grid line lies on the row m_curveRect.bottom
    // itself.
    const int height = m_curveRect.Height() + 1;
    // The column m_curveRect.right still belongs to the span. With a left of 100 and a right of
    // 300, columns 0 to 99 and those from 301 on are copied back. The maximum keeps the right part
    // from starting before the left edge.
    const int right = std::max(m_curveRect.right + 1, m_curveRect.left);
    dc.BitBlt(0, top, m_curveRect.left, height, &m_underDc, 0, top, SRCCOPY);
    dc.BitBlt(right, top, client.Width() - right, height, &m_underDc, right, top, SRCCOPY);
}

void CPaneGraph::drawGrid(CDC& dc) const {
    const int top = m_curveRect.top;
    const int bottom = m_curveRect.bottom;
    dc.FillSolidRect(0, top, m_plotRect.right, 1, RGB(130, 130, 130));
    dc.FillSolidRect(0, bottom, m_plotRect.right, 1, RGB(130, 130, 130));
    if (m_curve) {
        dc.FillSolidRect(m_curveRect.left, top, 1, bottom - top + 1, RGB(130, 130, 130));
        dc.FillSolidRect(m_curveRect.right, top, 1, bottom - top + 1, RGB(130, 130, 130));
    }
    // A step of 0 would keep the loop below from ending.
    if (m_gridStep <= 0)
        return;
    const int from = m_curveRect.left - scaledPixels(3);
    // The top and bottom lines are drawn already, so the loop starts one step inside and stops one
    // step before the end: with top 52, bottom 252 and step 20 it draws 72 to 232.
    for (int y = top + m_gridStep; y <= bottom - m_gridStep; y += m_gridStep)
        dc.FillSolidRect(from, y, m_curveRect.right - from, 1, RGB(110, 110, 110));
}

// Gathers what a curve's drawing needs into one value that can be compared with the last one
// drawn. lane.graph must not be null; the callers test for a graph first.
GraphCurveDrawing CPaneGraph::curveDrawing(const CGraphInfo& lane, bool active,
                                           const CColor& color) const {
    const LaneColumns span = laneSpan(lane);
    GraphCurveDrawing curve;
    curve.points = lane.graph->getPoints();
    if (lane.graph->isSmooth())
        curve.smoothed = lane.graph->getSmoothedPoints();
    // The sides come from this lane's own span, so a reference can lie elsewhere than the edited
    // curve, while the height is shared.
    curve.area = CRect(span.start, m_curveRect.top, span.end, m_curveRect.bottom);
    curve.active = active;
    curve.color = color;
    // An inactive curve gets -1, so selecting a point changes only the edited curve's drawing and
    // leaves the under layer valid.
    curve.selectedIndex = active ? m_selectedPoint : -1;
    curve.lineWidth = 1.5;
    curve.pointLineWidth = 1.25;
    return curve;
}

void CPaneGraph::drawSideFills(CDC& dc) const {
    // The parts of the window outside the lane's span; the legend covers the left margin.
    const int top = m_curveRect.top;
    const int height = m_curveRect.Height() + 1;
    dc.FillSolidRect(0, top, m_curveRect.left, height, RGB(75, 75, 75));
    const int from = m_curveRect.right + 1;
    dc.FillSolidRect(from, top, m_plotRect.right - from, height, RGB(75, 75, 75));
}

// Rows are a line height plus a gap apart: with g = 8 and h = 12 they start 8, 28 and 48 pixels
// below the legend's top. Text begins after a gap, the circle and another gap.
void CPaneGraph::drawLegend(CDC& dc) {
    dc.FillSolidRect(&m_legendRect, RGB(90, 90, 90));
    dc.SelectObject(&m_legendFont);
    dc.SetTextColor(kLegendText);
    dc.SetBkMode(TRANSPARENT);
    const int g = scaledPixels(8);
    const int h = m_lineHeight;
    const int left = m_legendRect.left;
    const int textLeft = left + 2 * g + h;
    const bool referenced = m_reference.graph != nullptr;
    const auto circle = [&](int row, const CColor& fill) {
        const int top = m_legendRect.top + g + row * (h + g);
        CBrush brush(fill.toColorRef());
        CPen pen(PS_SOLID, 1, RGB(255, 150, 0));
        dc.SelectObject(&brush);
        dc.SelectObject(&pen);
        const CRect box(left + g, top, left + g + h, top + h);
        dc.Ellipse(&box);
        // The brush and pen are locals that end with this call, so they are deselected before they
        // are destroyed.
        dc.SelectObject(static_cast<CBrush*>(nullptr));
        dc.SelectObject(static_cast<CPen*>(nullptr));
    };
    const auto name = [&](int row, const std::string& text, int rightGap) {
        const int top = m_legendRect.top + g + row * (h + g);
        CRect line(textLeft, top, m_legendRect.right - rightGap, top + h);
        dc.DrawText(text, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    };
    circle(0, referenced ? kReferenceColor : CColor(110));
    CRect first(textLeft, m_legendRect.top + g + 1, m_legendRect.right,
                m_legendRect.top + g + 1 + h);
    dc.DrawText("Reference", &first, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    if (!referenced)
        return;
    const std::vector<std::string> rows = legendRows();
    int row = 1;
    // The same condition as in legendRows, and a reference exists at this point, so rows[1] is the
    // segment row.
    if (m_lane.kind == 0) {
        circle(row, m_referenceSegment ? m_referenceSegment->color : CColor(110));
        name(row, rows[1], scaledPixels(30));
        ++row;
    }
    name(row, rows.back(), 30);
}

void CPaneGraph::drawReadout(CDC& dc) {
    const std::string& text = m_followed.readout;
    if (text.empty())
        return;
    CRect box = readoutBox();
    dc.SelectObject(&m_textFont);
    dc.SetTextColor(RGB(213, 142, 41));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// Writes one label per grid line into the transparent scale layer, from the lane's maximum
// downwards.
void CPaneGraph::drawScale(CDC& dc) {
    dc.SelectObject(&m_scaleFont);
    const int top = m_curveRect.top;
    const int bottom = m_curveRect.bottom;
    const int zeroHeight = dc.GetTextExtent("0").cy;
    // Leaves out the labels when the plot is too low for them: at a scale of 1 and a text height
    // of 12, below 77 + 12 = 89 pixels. A step of 0 would make the loop endless.
    if (bottom - top < static_cast<int>(11 * 7 * g_dpiScale + zeroHeight) || m_gridStep <= 0)
        return;
    dc.SetTextColor(kLegendText);
    dc.SetBkMode(TRANSPARENT);
    const double range = m_lane.max - m_lane.min;
    for (int k = 0; top + k * m_gridStep <= bottom; ++k) {
        const int y = top + k * m_gridStep;
        char text[32];
        // Each line down takes off one division's share of the range: max 40, min 0 and 4
        // divisions give 40, 30, 20, 10 and 0.
        std::snprintf(text, sizeof text, "%d",
                      static_cast<int>(m_lane.max - k * range / m_divisions + 0.5));
        // The box reaches one text height above and below the line, so vertical centring puts the
        // number on it.
        CRect label(0, y - zeroHeight, m_curveRect.left - 2, y + zeroHeight);
        dc.DrawText(text, &label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
}

// A hollow square with sides 2 pixels thick, which leaves the curve visible inside. Right and
// bottom are exclusive, hence the - 2.
void CPaneGraph::drawPositionMarker(CDC& dc) const {
    const CRect& box = m_followed.marker;
    if (box.IsRectEmpty())
        return;
    const COLORREF grey = RGB(220, 220, 220);
    dc.FillSolidRect(box.left, box.top, box.Width(), 2, grey);
    dc.FillSolidRect(box.left, box.bottom - 2, box.Width(), 2, grey);
    dc.FillSolidRect(box.left, box.top, 2, box.Height(), grey);
    dc.FillSolidRect(box.right - 2, box.top, 2, box.Height(), grey);
}
