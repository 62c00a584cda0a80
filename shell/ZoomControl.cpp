#include "shell/ZoomControl.h"

#include "core/model/OrvenDoc.h"
#include "core/model/Segment.h"

#include <algorithm>

namespace {

constexpr int kWheelNotch = 120;

} // namespace

CZoomControl::CZoomControl(COrvenDoc& doc, CZoomDisplay& display) : doc_(doc), display_(display) {}

bool CZoomControl::windowIsOneSecond() const {
    return doc_.length / doc_.zoom <= 1.0;
}

void CZoomControl::keepInside(double span) {
    if (doc_.viewStart < 0.0) {
        doc_.viewStart = 0.0;
        doc_.viewEnd = span;
    } else if (doc_.viewEnd > 1.0) {
        doc_.viewEnd = 1.0;
        doc_.viewStart = 1.0 - span;
    }
}

void CZoomControl::recentre(double zoom) {
    const double centre = doc_.viewStart + (doc_.viewEnd - doc_.viewStart) * 0.5;
    const double half = 1.0 / zoom * 0.5;
    doc_.viewStart = centre - half;
    doc_.viewEnd = centre + half;
    keepInside(doc_.viewEnd - doc_.viewStart);
}

void CZoomControl::clampCursorToWindow() {
    if (doc_.cursorPosition < doc_.viewStart || doc_.cursorPosition > doc_.viewEnd) {
        doc_.cursorPosition = doc_.viewStart;
        display_.repaintRuler();
    }
}

void CZoomControl::zoomIn() {
    if (windowIsOneSecond())
        return;
    display_.stopFirst();
    doc_.zoom *= 2.0;
    recentre(doc_.zoom);
    display_.scrollZoomChanged();
    clampCursorToWindow();
    display_.timesChanged();
}

void CZoomControl::zoomOut() {
    display_.stopFirst();
    doc_.zoom = std::max(doc_.zoom * 0.5, 1.0);
    display_.scrollZoomChanged();
    recentre(doc_.zoom);
    display_.scrollZoomChanged();
    clampCursorToWindow();
    display_.timesChanged();
}

void CZoomControl::zoomFull() {
    display_.stopFirst();
    doc_.zoom = 1.0;
    doc_.viewStart = 0.0;
    doc_.viewEnd = 1.0;
    display_.scrollReset();
    clampCursorToWindow();
    display_.timesChanged();
}

void CZoomControl::zoomSegment(const CSegment* segment) {
    // A segment without length would give an empty window that every pane divides by.
    if (segment && !(segment->end > segment->start))
        return;
    display_.stopFirst();
    if (!segment) {
        display_.showZoomWarning("Zoom", "Please select a segment to zoom.");
        return;
    }
    doc_.viewStart = segment->start;
    doc_.viewEnd = segment->end;
    doc_.zoom = 1.0 / (segment->end - segment->start);
    display_.scrollZoomChanged();
    clampCursorToWindow();
    display_.timesChanged();
}

void CZoomControl::scrollWindowBy(double tenths) {
    display_.stopFirst();
    display_.scrollBy(tenths);
    clampCursorToWindow();
    // What the steps recompute from the window sees the window where it now is.
    display_.timesChanged();
}

void CZoomControl::wheel(int delta, bool shift, bool control) {
    // Smooth scrolling hands over parts of a notch; they count once they make a whole one.
    wheelRest_ += delta;
    const int notches = wheelRest_ / kWheelNotch;
    wheelRest_ -= notches * kWheelNotch;
    if (notches == 0)
        return;
    if (!shift && !control)
        display_.scrollRows(-notches);
    else if (shift)
        scrollWindowBy(notches);
    else if (control)
        wheelZoom(notches);
}

void CZoomControl::wheelZoom(double notches) {
    display_.stopFirst();
    zoomAroundHover(notches);
    clampCursorToWindow();
}

void CZoomControl::zoomAroundHover(double notches) {
    const double h = doc_.hoverPosition;
    if (h == -1.0 || notches == 0.0 || (notches > 0.0 && windowIsOneSecond()))
        return;
    // One factor per message, whatever the number of notches.
    const double z = std::max(doc_.zoom * (notches < 0.0 ? 0.9 : 1.1111), 1.0);
    doc_.viewStart = (doc_.viewEnd - doc_.viewStart) * h + doc_.viewStart - h / z;
    doc_.viewEnd = doc_.viewStart + 1.0 / z;
    keepInside(doc_.viewEnd - doc_.viewStart);
    doc_.zoom = z;
    display_.timesChanged();
    display_.scrollZoomChanged();
}
