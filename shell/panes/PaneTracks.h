#pragma once

#include "shell/panes/AppPane.h"
#include "ui/ScrollBarModel.h"

class CSegment;
class CSegments;

// The arrangement of the tracks and their segments. It owns the selection (a track and a
// segment within it, -1 for none), which the view reads and sets.
class CPaneTracks : public CAppPane {
public:
    // Null when either index is -1.
    CSegment* getSelectedSegment() const;
    // Null when no track is selected.
    CSegments* getSelectedTrackSegments() const;
    // True from a press that started an edit until its release; the view's keys wait.
    bool isDragging() const { return m_mouseDown; }
    void clearSelection();
    // The row scroll bar after tracks were added or removed.
    void updateRowScroll();
    // Scrolls down until track is the last visible row; a track above the first stays put.
    void ensureTrackVisible(int track);
    const CScrollBarModel& rowScroll() const { return m_rowScroll; }

    int selectedTrack = -1;
    int selectedSegment = -1;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void scrollRows(double rows);
    double visibleRows() const;

    bool m_mouseDown = false;
    CScrollBarModel m_rowScroll;
};
