/*
 * Holds the selection and hover of the track arrangement and turns mouse input into edits of the
 * session. OnLButtonDown decides what a press starts and records it in the drag flags with the
 * values to measure from; OnMouseMove then hands each move to the matching drag method, and
 * OnLButtonUp or OnCancelMode ends the drag. Row geometry comes fresh from rows(), out of the
 * session, the layout and the scroll position. The view hears of changes through messages that it
 * handles before the sending method goes on.
 */
#include "shell/panes/PaneTracks.h"

#include "core/model/OrvenDoc.h"
#include "platform/window/Cursor.h"
#include "shell/panes/PaneCursors.h"
#include "shell/panes/SegmentEdits.h"
#include "ui/Theme.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <cstdlib>

CPaneTracks::CPaneTracks() {
    mapHandler<WM_CREATE>(&CPaneTracks::OnCreate);
    mapHandler<WM_SIZE>(&CPaneTracks::OnSize);
    mapHandler<WM_PAINT>(&CPaneTracks::OnPaint);
    mapHandler<WM_SETCURSOR>(&CPaneTracks::OnSetCursor);
    mapHandler<WM_MOUSEMOVE>(&CPaneTracks::OnMouseMove);
    mapHandler<WM_MOUSELEAVE>(&CPaneTracks::OnMouseLeave);
    mapHandler<WM_LBUTTONDOWN>(&CPaneTracks::OnLButtonDown);
    mapHandler<WM_LBUTTONUP>(&CPaneTracks::OnLButtonUp);
    mapHandler<WM_CANCELMODE>(&CPaneTracks::OnCancelMode);
    mapHandler<WM_LBUTTONDBLCLK>(&CPaneTracks::OnLButtonDblClk);
    mapHandler<WM_TIMER>(&CPaneTracks::OnTimer);
}

// Returning -1 from WM_CREATE makes Windows destroy the window, so nothing is set up once the base
// class has failed.
int CPaneTracks::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    createUiFont(m_labelFont, kUiFontSize * 1.4, false);
    m_labelHeight = measureText("W", m_labelFont).cy;
    selectedTrack = selectedSegment = hoverTrack = hoverSegment = -1;
    m_mouseDown = m_justCreated = m_rowEdgeDrag = m_headerEdgeDrag = m_trackDrag = false;
    m_dropTarget = -1;
    loadCursors();
    m_cursor = m_cursors[static_cast<int>(TracksCursor::Arrow)];
    updateCursor();
    return 0;
}

// Handles are stored under the enum's value, so another cursor kind also needs a longer m_cursors,
// whose eight places are all taken here.
void CPaneTracks::loadCursors() {
    const auto set = [this](TracksCursor cursor, HCURSOR handle) {
        m_cursors[static_cast<int>(cursor)] = handle;
    };
    set(TracksCursor::Arrow, LoadCursor(nullptr, IDC_ARROW));
    set(TracksCursor::Hand, loadProgramCursor(IDC_POINTING_HAND));
    set(TracksCursor::ClosedHand, loadProgramCursor(IDC_CLOSED_HAND));
    set(TracksCursor::LeftEdge, loadProgramCursor(IDC_LEFT_EDGE));
    set(TracksCursor::RightEdge, loadProgramCursor(IDC_RIGHT_EDGE));
    set(TracksCursor::Move, loadProgramCursor(IDC_MOVE_SEGMENT));
    set(TracksCursor::SizeNS, LoadCursor(nullptr, IDC_SIZENS));
    set(TracksCursor::SizeWE, LoadCursor(nullptr, IDC_SIZEWE));
}

// Cuts off the fraction, so the order of scaling and multiplying matters: at a scale of 1.25,
// scaled(6) * 2 is 14 but scaled(12) is 15. Sizes that must agree have to be written the same way.
int CPaneTracks::scaled(double size) const {
    return static_cast<int>(size * g_dpiScale);
}

// A snapshot: it does not follow later changes of scroll position, zoom or row height, so code
// that changes one of them has to ask again.
CTrackRows CPaneTracks::rows() const {
    const COrvenDoc& doc = session();
    CTrackRows r;
    r.header = leftRect;
    r.content = contentRect;
    r.zoom = doc.zoom;
    r.viewStart = doc.viewStart;
    r.count = doc.tracks.getCount();
    r.rowHeight = doc.rowHeight;
    r.position = m_scroll.getPosition();
    return r;
}

// Tests for -1 and nothing else, so both indices must be put right as soon as a track or segment
// is removed.
CSegment* CPaneTracks::getSelectedSegment() const {
    if (selectedTrack == -1 || selectedSegment == -1)
        return nullptr;
    return session().tracks.getTrack(selectedTrack).segments.getSegment(selectedSegment);
}

CSegments* CPaneTracks::getSelectedTrackSegments() const {
    if (selectedTrack == -1)
        return nullptr;
    return &session().tracks.getTrack(selectedTrack).segments;
}

// SendMessage returns after the view has handled the message. The selection and session must
// therefore be ready before the call, and may have been changed by the view after it.
void CPaneTracks::notifyView(UINT message) {
    if (CWnd* view = GetParent())
        view->SendMessage(message, 0, 0);
}

void CPaneTracks::clearSelection() {
    selectedTrack = -1;
    selectedSegment = -1;
    notifyView(UWM_SESSION_CHANGED);
    showCursor(TracksCursor::Arrow);
    Invalidate(FALSE);
}

// The row height is fitted first because the header metrics and the scroll geometry are computed
// from it.
void CPaneTracks::resetSelection() {
    fitRowHeight();
    selectedTrack = -1;
    selectedSegment = -1;
    notifyView(UWM_SESSION_CHANGED);
    showCursor(TracksCursor::Arrow);
    m_header.update(session().headerWidth, session().rowHeight);
    renewScrollGeometry();
    m_scroll.setPosition(0.0);
    m_scroll.updateThumbRect();
    Invalidate(FALSE);
}

// Shares the pane's height among the tracks within limits. At scale 1 and 600 pixels, 10 tracks
// get 60 each, 4 tracks get 70 instead of 150, and 20 tracks get 45 instead of 30, so their rows
// have to scroll. Without tracks the height is the lower limit.
void CPaneTracks::fitRowHeight() {
    CRect client;
    GetClientRect(&client);
    const int count = session().tracks.getCount();
    const int fitted = count > 0 ? client.Height() / count : 0;
    session().rowHeight = std::min(std::max(fitted, scaled(45)), scaled(70));
}

void CPaneTracks::renewScrollGeometry() {
    m_scroll.setGeometry(true, rightRect.left, rightRect.top, rightRect.right, rightRect.bottom,
                         session().tracks.getCount(), session().rowHeight);
}

// The count is in rows and may be a fraction; a negative one scrolls up. A count of 0 keeps the
// first row but works out the bar's position again, as needed after the geometry has changed.
void CPaneTracks::scrollRows(double count) {
    const CTrackRows r = rows();
    m_scroll.setPosition(r.positionForFirstRow(r.firstRow() + count));
    m_scroll.updateThumbRect();
    Invalidate(FALSE);
}

// With row 2 first and 5 rows visible, track 8 gives 9 - 7 = 2 rows to scroll, while track 3 gives
// -3 and nothing moves.
void CPaneTracks::ensureTrackVisible(int track) {
    const CTrackRows r = rows();
    const double below = (track + 1) - (r.firstRow() + r.visibleRows());
    if (below > 0)
        scrollRows(below);
}

void CPaneTracks::updateRowScroll() {
    renewScrollGeometry();
    // Fewer tracks may leave the position past the last row.
    scrollRows(0);
}

// WM_SIZE may come before a document is set, and the header width and row height are read from the
// session.
void CPaneTracks::updateLayout() {
    if (!document())
        return;
    CAppPane::updateLayout();
    m_header.update(session().headerWidth, session().rowHeight);
    updateRowScroll();
}

void CPaneTracks::OnSize(UINT nType, int cx, int cy) {
    CAppPane::OnSize(nType, cx, cy);
    updateLayout();
}

void CPaneTracks::fitCrossFades() {
    ::fitCrossFades(session().tracks, session().length);
}

void CPaneTracks::syncNeighbourFades() {
    if (CSegments* segments = getSelectedSegment() ? getSelectedTrackSegments() : nullptr)
        ::syncNeighbourFades(rows(), *segments, selectedTrack, selectedSegment, session().length);
}

void CPaneTracks::getOverlapRects(int track, int segment, CRect& previous, CRect& next) const {
    ::getOverlapRects(rows(), session().tracks.getTrack(track).segments, track, segment, previous,
                      next);
}

// Cursor.

void CPaneTracks::showCursor(TracksCursor cursor) {
    // The handle is kept as well as set: Windows sends WM_SETCURSOR again as the mouse moves, and
    // OnSetCursor answers with the one kept here.
    m_cursor = m_cursors[static_cast<int>(cursor)];
    SetCursor(m_cursor);
}

// Does more than show a cursor: the choice also yields m_dragMode, which dragSegment applies on
// the next move. A press must therefore call this after it has settled the hover and selection.
void CPaneTracks::updateCursor() {
    CTracksPointer p;
    if (!document()) {
        showCursor(TracksCursor::Arrow);
        return;
    }
    const CPoint point = getCursorPos();
    p.playing = session().isPlaying;
    p.x = point.x;
    p.hoverSegment = hoverSegment;
    if (hoverTrack != -1 && hoverSegment != -1) {
        const CSegment& segment =
            *session().tracks.getTrack(hoverTrack).segments.getSegment(hoverSegment);
        p.hoverIsSelected = hoverTrack == selectedTrack && hoverSegment == selectedSegment;
        p.hoverIsFileBased = segment.fileDuration > 0.0;
        // The segment's true extent, not the widened block of blockRect.
        p.hoverRect = rows().segmentRect(segment.start, segment.end, hoverTrack);
    }
    p.onRowEdge = isOnRowEdge(point);
    p.onHeaderEdge = isOnHeaderEdge(point);
    p.onHeaderButton = hoverTrack != -1 && isOverHeaderButton(point);
    p.rowEdgeDrag = m_rowEdgeDrag;
    p.headerEdgeDrag = m_headerEdgeDrag;
    p.trackDrag = m_trackDrag;
    p.justCreated = m_justCreated;
    p.mouseDown = m_mouseDown;
    p.dragOffset = getDragOffset(point);
    const CTracksCursorChoice choice = chooseTracksCursor(p, m_dragMode, scaled(6));
    m_dragMode = choice.dragMode;
    showCursor(choice.cursor);
}

// TRUE ends the handling of the message; otherwise the default handling could put the window
// class's cursor back.
BOOL CPaneTracks::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(m_cursor);
    return TRUE;
}

// Mouse.

void CPaneTracks::OnLButtonDown(UINT, CPoint point) {
    COrvenDoc& doc = session();
    // Header buttons come before everything else, so that a click on one neither takes the capture
    // nor starts a drag.
    if (clickHeaderButton(point)) {
        updateCursor();
        Invalidate(FALSE);
        return;
    }
    // The capture keeps the moves coming when the pointer leaves the pane. m_mouseDown stays
    // false, so scrolling does not count as an edit in isDragging.
    if (m_scroll.onMouseDown(point.x, point.y)) {
        SetCapture();
        Invalidate(FALSE);
        return;
    }
    // The hover may date from before a scroll, so it is found again for this point. The track
    // comes first, because the segment and row edge tests read hoverTrack.
    updateHoverTrack(point);
    updateHoverSegment(point);
    m_headerEdgeDrag = isOnHeaderEdge(point);
    m_rowEdgeDrag = isOnRowEdge(point);
    if (hoverTrack == -1) {
        clearSelection();
        return;
    }
    // The point is level in time with a segment but above or below its block. Such a press is
    // ignored, or it would create a new segment on top of the existing one.
    if (!m_headerEdgeDrag && !m_rowEdgeDrag && hoverSegment == -1 && isOverSegmentColumn(point)) {
        hoverSegment = -1;
        updateCursor();
        Invalidate(FALSE);
        return;
    }
    // During playback a press can still select a segment, but without m_mouseDown no move edits
    // anything.
    const bool playing = doc.isPlaying;
    if (!playing) {
        SetCapture();
        m_mouseDown = true;
        m_pressPoint = point;
    }
    if (m_rowEdgeDrag) {
        m_rowHeightAtPress = doc.rowHeight;
        updateCursor();
        Invalidate(FALSE);
        return;
    }
    if (m_headerEdgeDrag) {
        updateCursor();
        // Hidden while the width changes; OnLButtonUp and OnCancelMode show it again.
        doc.showPlayhead = false;
        Invalidate(FALSE);
        return;
    }
    if (!playing && hoverSegment == -1) {
        // The exact comparison holds because sessionFractionAt returns the literal -1.0 for a
        // point beside the strip.
        const double position = sessionFractionAt(point.x);
        if (position == -1.0) {
            // On the header, beside its buttons and edge: the track is dragged.
            selectedTrack = hoverTrack;
            // The track's own row as target means no move to dropTrack, so a plain click on a
            // header just selects the track.
            m_dropTarget = hoverTrack;
            selectedSegment = -1;
            m_trackDrag = true;
            updateCursor();
            // A pointer held still outside the rows sends no moves, so the timer keeps the
            // scrolling going. dropTrack and OnCancelMode stop it.
            SetTimer(kTimerTrackDrag, kTrackDragTimerMs, nullptr);
            Invalidate(FALSE);
            return;
        }
        createSegmentAt(position);
        // The new segment becomes the hovered one, so that the code below selects it and the same
        // press goes on to size it.
        hoverTrack = selectedTrack;
        hoverSegment = selectedSegment;
        m_justCreated = true;
    }
    if (hoverSegment != -1) {
        selectedTrack = hoverTrack;
        selectedSegment = hoverSegment;
    } else {
        selectedTrack = selectedSegment = -1;
    }
    // Each drag step gets these times along with the whole travel since the press, and the release
    // compares with them to see whether anything changed.
    if (const CSegment* segment = !playing ? getSelectedSegment() : nullptr) {
        m_pressStart = segment->start;
        m_pressEnd = segment->end;
    }
    updateCursor();
    notifyView(UWM_SESSION_CHANGED);
    Invalidate(FALSE);
}

// Leaves the selection as it was if no segment can be made for the track's type.
void CPaneTracks::createSegmentAt(double position) {
    if (hoverTrack == -1)
        return;
    CTrack& track = session().tracks.getTrack(hoverTrack);
    std::unique_ptr<CSegment> segment = CSegments::createSegment(track.type);
    if (!segment)
        return;
    // The smallest span is 12 pixels at scale 1, given as a fraction of the session: 0.01 when the
    // session is 1200 pixels wide.
    newSegmentSpan(position, scaled(6) * 2 / rows().sessionWidth(), segment->start, segment->end);
    segment->color = track.color;
    // The index returned is used for the selection, since the new segment need not be the last
    // one.
    selectedSegment = track.segments.insertSegment(std::move(segment));
    selectedTrack = hoverTrack;
}

void CPaneTracks::OnMouseMove(UINT, CPoint point) {
    // Windows reports a leave once per request, so the request is renewed with each move.
    requestLeaveNotice();
    if (m_scroll.onMouseMove(point.x, point.y)) {
        Invalidate(FALSE);
        return;
    }
    updateHoverTrack(point);
    updateHoverSegment(point);
    // Kept before dragTrack changes it, so that invalidateStep can also wipe the old mark.
    const int dropBefore = m_dropTarget;
    if (m_mouseDown && !session().isPlaying) {
        if (m_trackDrag)
            dragTrack(point);
        else if (m_rowEdgeDrag)
            dragRowHeight(point);
        else if (m_headerEdgeDrag)
            dragHeaderWidth(point);
        else
            dragSegment(point);
    }
    updateHover();
    updateCursor();
    invalidateStep(point, dropBefore);
}

// Works from the press, not from the previous step. With the session 1000 pixels wide, a segment
// from 0.2 to 0.4 and 50 pixels of travel, the offset is 0.05 and a move asks for 0.25 to 0.45.
// The smallest width is then 0.012 at scale 1.
void CPaneTracks::dragSegment(CPoint point) {
    CSegments* segments = getSelectedSegment() ? getSelectedTrackSegments() : nullptr;
    const double width = rows().sessionWidth();
    if (!segments || width <= 0)
        return;
    // A new segment takes its edge from the first travel, before that travel is applied.
    if (m_justCreated)
        m_dragMode = dragModeForTravel(getDragOffset(point));
    CSegmentDragStep step;
    step.mode = m_dragMode;
    step.pressStart = m_pressStart;
    step.pressEnd = m_pressEnd;
    step.offset = getDragOffset(point);
    step.minWidth = scaled(6) * 2 / width;
    const int length = session().length;
    // A reference, so it shows the new times after the step; the copies below keep the old ones
    // for the comparison.
    const CSegment& dragged = *segments->getSegment(selectedSegment);
    const double start = dragged.start, end = dragged.end;
    dragSegmentTimes(*segments, selectedSegment, length, step);
    fadeOverlaps(rows(), *segments, selectedTrack, selectedSegment, length);
    // The pointer moving without taking the segment along (under a pixel) changes nothing.
    if (dragged.start != start || dragged.end != end)
        notifyTimesChanged();
    notifyView(UWM_SEEK_TO_SEGMENT);
}

void CPaneTracks::notifyTimesChanged() {
    if (selectedTrack != -1)
        notifyView(UWM_SEGMENT_TIMES_CHANGED);
}

// Above or below the header column the last target stays, while autoScrollRows moves the rows.
void CPaneTracks::dragTrack(CPoint point) {
    if (leftRect.top <= point.y && point.y <= leftRect.bottom)
        m_dropTarget = rows().dropTarget(point.y);
}

// The speed grows with the distance from the rows, up to 100 pixels at scale 1. At 50 pixels above
// them a tick scrolls 0.1 rows up; from 100 pixels on it is 0.2, about 4 rows a second with a 50
// ms timer.
void CPaneTracks::autoScrollRows() {
    const int y = getCursorPos().y;
    const double reach = scaled(100);
    if (y < leftRect.top)
        scrollRows(-0.2 * std::min(leftRect.top - y, static_cast<int>(reach)) / reach);
    else if (y > leftRect.bottom)
        scrollRows(0.2 * std::min(y - leftRect.bottom, static_cast<int>(reach)) / reach);
    Invalidate(FALSE);
}

// The height follows the pointer at half its travel: pressed at 60 and pulled down 40 pixels, a
// row becomes 80 high. Header metrics and scroll bar depend on the height and are renewed with it.
void CPaneTracks::dragRowHeight(CPoint point) {
    COrvenDoc& doc = session();
    doc.rowHeight =
        std::clamp(m_rowHeightAtPress + (point.y - m_pressPoint.y) / 2, scaled(45), scaled(125));
    m_header.update(doc.headerWidth, doc.rowHeight);
    renewScrollGeometry();
    scrollRows(0);
}

// Takes the width straight from the pointer's distance to the header's left side, so nothing has
// to be kept from the press.
void CPaneTracks::dragHeaderWidth(CPoint point) {
    session().headerWidth = std::clamp(point.x - leftRect.left, scaled(136), scaled(330));
    notifyView(UWM_REFRESH_PANES);
}

void CPaneTracks::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerTrackDrag)
        autoScrollRows();
    else
        CAppPane::OnTimer(nIDEvent);
}

// The target is a gap between rows, named by the row below it; the track count stands for the gap
// after the last row.
void CPaneTracks::dropTrack() {
    KillTimer(kTimerTrackDrag);
    COrvenDoc& doc = session();
    const int from = selectedTrack;
    const int to = m_dropTarget;
    const int count = doc.tracks.getCount();
    // Before its own row or the next one the track stays where it is.
    const bool moves = from != -1 && to != -1 && to <= count && to != from && to != from + 1;
    if (moves) {
        doc.tracks.moveTrack(from, to);
        // Taking the track out moves the rows after it up by one: from 1 to gap 3 it ends at index
        // 2, while from 3 to gap 1 it ends at index 1.
        selectedTrack = to > from ? to - 1 : to;
        doc.setSessionModified();
        Invalidate(TRUE);
    }
    m_trackDrag = false;
    m_mouseDown = false;
    m_dropTarget = -1;
    updateCursor();
    // The press selected the track: the panes follow the selection.
    notifyView(UWM_SESSION_CHANGED);
}

void CPaneTracks::OnLButtonUp(UINT, CPoint point) {
    ReleaseCapture();
    m_scroll.onMouseUp();
    showCursor(TracksCursor::Arrow);
    session().showPlayhead = true;
    if (m_trackDrag) {
        dropTrack();
    } else if (m_mouseDown && !m_headerEdgeDrag && !m_rowEdgeDrag) {
        // A click without real travel leaves no segment behind: at scale 1 a release less than 3
        // pixels from the press deletes the new one. The track is selected again afterwards, as
        // the view may have changed the selection while deleting.
        if (m_justCreated && std::abs(point.x - m_pressPoint.x) < scaled(6) / 2) {
            notifyView(UWM_DELETE_SEGMENT);
            selectedTrack = hoverTrack;
            hoverTrack = hoverSegment = -1;
        } else if (CSegment* segment = getSelectedSegment()) {
            // Times are fractions of the session, so they are held within 0 and 1 before the
            // comparison below.
            segment->start = std::max(segment->start, 0.0);
            segment->end = std::min(segment->end, 1.0);
            // A click that selects a segment moves nothing, so it marks nothing either.
            if (segment->start != m_pressStart || segment->end != m_pressEnd)
                notifyTimesChanged();
        }
        m_mouseDown = m_justCreated = m_rowEdgeDrag = m_headerEdgeDrag = m_trackDrag = false;
        updateCursor();
        Invalidate(FALSE);
    }
    // Edge drags pass neither branch above, so their flags are cleared here.
    m_mouseDown = m_justCreated = m_rowEdgeDrag = m_headerEdgeDrag = m_trackDrag = false;
}

// A window opened by the press (a message box) takes the mouse: the drag ends where it is,
// and the pointer moves nothing once the window has gone.
void CPaneTracks::OnCancelMode() {
    KillTimer(kTimerTrackDrag);
    m_scroll.onMouseUp();
    session().showPlayhead = true;
    // Unlike a release, this moves no track, deletes no new segment and sends the view no message
    // about times.
    m_mouseDown = m_justCreated = m_rowEdgeDrag = m_headerEdgeDrag = m_trackDrag = false;
    m_dropTarget = -1;
    CAppPane::OnCancelMode();
    updateCursor();
    Invalidate(FALSE);
}

// A hover position of -1 stands for none. hoverTrack and hoverSegment keep their values until the
// next move or press.
void CPaneTracks::OnMouseLeave() {
    session().hoverPosition = -1.0;
    notifyParent();
    Invalidate(FALSE);
}
