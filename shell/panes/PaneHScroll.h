#pragma once

#include "shell/panes/AppPane.h"
#include "ui/ScrollBarModel.h"

// The horizontal scroll bar below the tracks: which part of the session shows, and
// scrolling that window while zoomed in.
class CPaneHScroll : public CAppPane {
public:
    CPaneHScroll();

    // A new or opened session, or zoom to the whole session.
    void reset();
    // After every zoom.
    void onZoomChanged();
    // The view's scroll keys and wheel: tenths of a page, kept inside the session.
    void scrollBy(double tenths);
    void updateLayout();
    // A playback tick: repaints only when the bar would show something else than at its
    // last paint; playing moves neither the window nor the thumb.
    void playbackTick();

    const CScrollBarModel& model() const { return m_model; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);

private:
    void updateGeometry();
    // The visible window's length, exactly; the thumb's whole pixels would let it drift.
    double page() const;
    void placeThumb(double start);
    // The window at a start kept inside the session, one page long.
    void moveWindowTo(double start);
    // The same with the thumb, after a press or drag, told to the view.
    void applyScroll(double start);

    // Everything a paint draws from.
    struct Shown {
        CRect client, track, thumb;
        double position = 0, page = 0, zoom = 0;
        bool dragging = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;

    CScrollBarModel m_model;
    CFont m_font;
    Shown m_shown;
    bool m_painted = false;
};
