#pragma once

#include <string>

class COrvenDoc;
class CSegment;

// What zooming and scrolling ask of the window around them.
class CZoomDisplay {
public:
    virtual ~CZoomDisplay() = default;
    // Playback stops before the window changes.
    virtual void stopFirst() = 0;
    // The steps after segment times, zoom or the window changed.
    virtual void timesChanged() = 0;
    // The scroll bar takes the window from the document, or starts again at its left.
    virtual void scrollZoomChanged() = 0;
    virtual void scrollReset() = 0;
    // Moves the window by tenths of its span, kept inside the session.
    virtual void scrollBy(double tenths) = 0;
    // Scrolls the track rows, positive downwards.
    virtual void scrollRows(double rows) = 0;
    virtual void repaintRuler() = 0;
    virtual void showZoomWarning(const std::string& title, const std::string& text) = 0;
};

// The visible time window (zoom, viewStart, viewEnd of the document) and the cursor rule:
// after every zoom and scroll the play cursor is kept inside the window.
class CZoomControl {
public:
    CZoomControl(COrvenDoc& doc, CZoomDisplay& display);

    void zoomIn();
    void zoomOut();
    void zoomFull();
    void zoomSegment(const CSegment* segment);
    void scrollWindowBy(double tenths);
    // Wheel deltas add up to whole notches of 120; the rest waits for the next delta. Without
    // a key the wheel scrolls the track rows.
    void wheel(int delta, bool shift, bool control);
    void wheelZoom(double notches);
    void zoomAroundHover(double notches);
    void clampCursorToWindow();

private:
    bool windowIsOneSecond() const;
    void recentre(double zoom);
    void keepInside(double span);

    COrvenDoc& doc_;
    CZoomDisplay& display_;
    int wheelRest_ = 0;
};
