/*
 * Brings the panes in line with the segment selected in the tracks pane. The selection moves
 * change that pane's indexes in place and, when they succeed, run sessionChanged, which fills the
 * properties, then the curve lanes, and ends by moving the cursor. Edits of a segment come in
 * through propertyChanged and timesChanged instead, which refresh the panes showing the edited
 * values and leave the cursor alone.
 */
#include "shell/SelectionPanes.h"

#include "core/model/OrvenDoc.h"
#include "dialogs/properties/UiProperty.h"
#include "shell/SelectionMoves.h"
#include "shell/Transport.h"
#include "shell/ViewPanes.h"
#include "shell/ZoomControl.h"
#include "ui/UiMessages.h"

#include <vector>

CSelectionPanes::CSelectionPanes(COrvenDoc& session, CViewPanes& panes, CTransport& transport,
                                 CZoomControl& zoom)
    : m_session(session), m_panes(panes), m_transport(transport), m_zoom(zoom) {}

void CSelectionPanes::sessionChanged() {
    CPaneTracks& tracks = m_panes.tracks;
    if (tracks.m_hWnd)
        tracks.Invalidate(FALSE);
    CSegment* segment = tracks.getSelectedSegment();
    if (!segment) {
        m_panes.properties.showSegment(nullptr);
        m_panes.graph.setGraphs({}, -1);
        return;
    }
    m_panes.properties.showSegment(segment, m_session.tracks.getTrack(tracks.selectedTrack).type);
    m_panes.properties.SendMessage(UWM_TAB_SELECTED, 0, 0);
    std::vector<CGraphInfo> lanes;
    // Called for the list of lanes alone; its result, the lane of a given property, is of no use
    // here without a property.
    segment->findAutomationLane(lanes, nullptr);
    m_panes.graph.setGraphs(lanes, -1);
    seekToSegment();
}

void CSelectionPanes::showPropertyGraph(const CSmartProperty* property) {
    CSegment* segment = m_panes.tracks.getSelectedSegment();
    if (!segment)
        return;
    CPaneGraph& graph = m_panes.graph;
    std::vector<CGraphInfo> lanes;
    graph.setGraphs(lanes, segment->findAutomationLane(lanes, property));
    if (property) {
        // The flag is set before place(), so that the new layout already has room for the curve
        // pane.
        m_panes.layout.graphPaneShown = true;
        m_panes.place();
    } else if (graph.getReferenceSegment() == segment && !graph.isReferenceListed()) {
        // The list was refreshed after a property left curve mode.
        graph.clearReference();
    }
    m_panes.repaint();
}

void CSelectionPanes::propertyChanged(const CUiProperty* row) {
    // A null row and a row without a property both end here.
    const CSmartProperty* property = row ? row->property() : nullptr;
    if (!property)
        return;
    if (m_panes.tracks.m_hWnd)
        m_panes.tracks.invalidateShownProperty(*property);
    if (m_panes.graph.m_hWnd && m_panes.graph.showsCurve(property->graph()))
        m_panes.graph.Invalidate(FALSE);
}

void CSelectionPanes::timesChanged() {
    if (m_panes.tracks.m_hWnd)
        m_panes.tracks.syncNeighbourFades();
    // Neighbouring fades are synced before this fit, while the curve pane and the shown times are
    // refreshed after it, so that they show the fitted lengths.
    m_session.tracks.fitFileSegments(m_session.length);
    if (CSegment* segment = m_panes.tracks.getSelectedSegment())
        m_panes.graph.showSegment(segment);
    m_session.setSessionModified();
    m_panes.properties.refreshTimes();
}

void CSelectionPanes::seekToSegment() {
    CSegment* segment = m_panes.tracks.getSelectedSegment();
    if (m_session.isPlaying || !segment)
        return;
    m_panes.timeline.setCursor(segment->start);
    // Follows setCursor because it corrects the position just set.
    m_zoom.clampCursorToWindow();
    // Selecting while paused plays on from the pause.
    if (m_session.isPaused) {
        // play() runs while isPaused is still set; the flag is cleared only afterwards, so the
        // call can still see that it continues from a pause.
        m_transport.play();
        m_session.isPaused = false;
    }
}

void CSelectionPanes::selectPrevSegment() {
    CPaneTracks& tracks = m_panes.tracks;
    // The leading :: picks the free function; without it the name would find this method. The
    // pane's own index is passed by reference, so a successful move is already in place when
    // sessionChanged reads it.
    if (::selectPrevSegment(m_session.tracks, tracks.selectedTrack, tracks.selectedSegment))
        sessionChanged();
}

void CSelectionPanes::selectNextSegment() {
    CPaneTracks& tracks = m_panes.tracks;
    if (::selectNextSegment(m_session.tracks, tracks.selectedTrack, tracks.selectedSegment))
        sessionChanged();
}

bool CSelectionPanes::moveVertically(bool down) {
    CPaneTracks& tracks = m_panes.tracks;
    if (!tracks.getSelectedSegment())
        return false;
    // These are references into the pane, so the moves below change its selection directly.
    int& track = tracks.selectedTrack;
    int& segment = tracks.selectedSegment;
    if (down ? selectSegmentBelow(m_session.tracks, track, segment)
             : selectSegmentAbove(m_session.tracks, track, segment))
        sessionChanged();
    // True even when no track with segments lies that way: the result tells that there was a
    // selection, not that it moved.
    return true;
}
