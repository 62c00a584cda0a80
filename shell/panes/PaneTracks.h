#pragma once

#include "shell/panes/AppPane.h"
#include "shell/panes/SegmentNameCache.h"
#include "shell/panes/TrackHeaderMetrics.h"
#include "shell/panes/TrackRows.h"
#include "shell/panes/TracksCursorRule.h"
#include "ui/ScrollBarModel.h"

class CPaintArea;
class CSegment;
class CSegments;
class CSmartProperty;

// Autoscroll while a track header is dragged beyond the rows.
inline constexpr UINT_PTR kTimerTrackDrag = 500;
inline constexpr UINT kTrackDragTimerMs = 50;

// The arrangement of the tracks and their segments: one row per track with its header, the
// segments as blocks on the visible time window and a scroll bar for the rows. It owns the
// selection (a track and a segment within it, -1 for none), which the view reads and sets,
// and every mouse edit of the arrangement.
class CPaneTracks : public CAppPane {
public:
    CPaneTracks();

    // Null when either index is -1.
    CSegment* getSelectedSegment() const;
    // Null when no track is selected.
    CSegments* getSelectedTrackSegments() const;
    // True from a press that started an edit until its release; the view's keys wait.
    bool isDragging() const { return m_mouseDown; }
    void clearSelection();
    // After a new or opened session: rows fitted, nothing selected, scrolled to the top.
    void resetSelection();
    void fitRowHeight();
    void scrollRows(double rows);
    // Scrolls down until the track's row is visible; a row above stays where it is.
    void ensureTrackVisible(int track);
    // The row scroll bar after tracks were added or removed.
    void updateRowScroll();
    void updateLayout();
    // After the hover moved: the hover line's old and new columns, or the whole pane when
    // the view changed what the rows show since the last paint.
    void hoverChanged();
    // A playback tick repaints the same way: only the play head's columns, when it moved.
    void playbackTick() { hoverChanged(); }
    // The column of the play head line as last painted or invalidated; -1 for none.
    int shownPlayheadX() const { return m_shownPlayheadX; }
    // Repaints where blocks show the property: a segment's Volume, as its line or curve.
    void invalidateShownProperty(const CSmartProperty& property);
    void fitCrossFades();
    void syncNeighbourFades();
    void getOverlapRects(int track, int segment, CRect& previous, CRect& next) const;
    // Where the rows lie now.
    CTrackRows rows() const;
    // A segment's block as drawn and clicked: at least 2 x 6 scaled pixels wide, so that a
    // short segment can be seen and picked.
    CRect blockRect(const CSegment& segment, int track) const;
    // The track's name, or its kind's name when it has none.
    std::string headerLabel(int track) const;
    const CTrackHeaderMetrics& headerMetrics() const { return m_header; }
    const CScrollBarModel& rowScrollBar() const { return m_scroll; }
    int dropTarget() const { return m_dropTarget; }
    int dragMode() const { return m_dragMode; }

    int selectedTrack = -1;
    int selectedSegment = -1;
    int hoverTrack = -1;
    int hoverSegment = -1;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnCancelMode();
    void OnLButtonDblClk(UINT, CPoint) {}
    void OnTimer(UINT_PTR nIDEvent);

private:
    void loadCursors();
    void showCursor(TracksCursor cursor);
    void updateCursor();
    // The session fraction under x, as the hover gives it; -1 beside the time strip.
    double sessionFractionAt(int x) const;
    void updateHoverTrack(CPoint point);
    void updateHoverSegment(CPoint point);
    bool clickHeaderButton(CPoint point);
    bool isOnHeaderEdge(CPoint point) const;
    bool isOnRowEdge(CPoint point) const;
    bool isOverSegmentColumn(CPoint point);
    bool isOverHeaderButton(CPoint point) const;
    void createSegmentAt(double position);
    void dragSegment(CPoint point);
    void dragTrack(CPoint point);
    void dragRowHeight(CPoint point);
    void dragHeaderWidth(CPoint point);
    void autoScrollRows();
    void dropTrack();
    void notifyTimesChanged();
    void notifyView(UINT message);
    void renewScrollGeometry();
    double getDragOffset(CPoint point) const;
    int scaled(double size) const;

    // Painting, in its own file.
    void paintContent(CDC& dc);
    void drawRows(CDC& dc, const CPaintArea& area);
    void drawSegments(CDC& dc, const CPaintArea& area);
    void drawSegment(CDC& dc, int track, int index);
    void drawSegmentName(CDC& dc, const CSegment& segment, const CRect& rect);
    void drawFades(CDC& dc, const CPaintArea& area);
    void drawVolumeLines(CDC& dc, const CPaintArea& area);
    void drawSegmentVolume(CDC& dc, CSegment& segment, const CRect& block);
    // The band of a block that its Volume line or curve spans.
    CRect volumeArea(const CRect& block) const;
    void drawHeaders(CDC& dc, const CPaintArea& area);
    template <class Draw>
    void forEachVisibleSegment(const CPaintArea& area, Draw draw, bool selectedLast);

    // What the last paint showed, to tell a hover step from a change of the view.
    struct Shown {
        double zoom, viewStart, viewEnd, position;
        int headerWidth, rightMargin, rowHeight, count, selectedTrack, selectedSegment;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    void invalidateStep(CPoint point, int dropBefore);
    void invalidateRowContent(int track);
    void invalidateHeader(int track);
    void invalidateDropMark(int target);

    Shown m_shown{};
    int m_shownPlayheadX = -1;
    int m_hotHeader = -1; // the header under the mouse at the last move
    HCURSOR m_cursor = nullptr;
    HCURSOR m_cursors[8] = {};
    CTrackHeaderMetrics m_header;
    CScrollBarModel m_scroll;
    CFont m_labelFont;
    int m_labelHeight = 0; // of a "W": lower blocks show no name
    CSegmentNameCache m_names;
    bool m_mouseDown = false;
    bool m_justCreated = false;
    bool m_rowEdgeDrag = false;
    bool m_headerEdgeDrag = false;
    bool m_trackDrag = false;
    int m_dropTarget = -1;
    int m_rowHeightAtPress = 0;
    CPoint m_pressPoint;
    double m_pressStart = 0.0;
    double m_pressEnd = 0.0;
    int m_dragMode = DragMove;
};
