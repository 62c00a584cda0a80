#pragma once

class COrvenDoc;
class CSmartProperty;
class CTransport;
class CUiProperty;
class CViewPanes;
class CZoomControl;

// What the panes show of the selected segment: its panels in the properties pane, its
// automation lanes in the curve pane, and the cursor at its start.
class CSelectionPanes {
public:
    CSelectionPanes(COrvenDoc& session, CViewPanes& panes, CTransport& transport,
                    CZoomControl& zoom);

    // The selection or the session changed.
    void sessionChanged();
    // A property's lane to the curve pane, or the list refreshed (null).
    void showPropertyGraph(const CSmartProperty* property);
    // A parameter row's value changed: the panes that show its property.
    void propertyChanged(const CUiProperty* row);
    // A segment's start or length changed.
    void timesChanged();
    // Nothing while playing; while paused, playing on from the new cursor.
    void seekToSegment();
    void selectPrevSegment();
    void selectNextSegment();
    // False when no segment is selected.
    bool moveVertically(bool down);

private:
    COrvenDoc& m_session;
    CViewPanes& m_panes;
    CTransport& m_transport;
    CZoomControl& m_zoom;
};
