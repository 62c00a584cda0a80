/*
 * Creates the panes as child windows, moves them to rectangles computed by the layout, and passes
 * repaints, session changes and play-state changes on to them. create() has to come first, as it
 * stores the view and the document that sizing and dragging use without a check. Changes of size,
 * splitter or graph visibility alter the layout first and then go through place(), which moves all
 * the panes together, so no pane is left at a rectangle from an older layout.
 */
#include "shell/ViewPanes.h"

#include "platform/window/WinApi.h"
#include "shell/document/SessionDocument.h"
#include "ui/Theme.h"

CViewPanes::CViewPanes(CPropertyPanels panels) : properties(std::move(panels)) {}

void CViewPanes::create(CWnd& view, CSessionDocument* document) {
    m_view = &view;
    m_document = document;
    constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE;
    // The window is made before the document is handed over, so a pane already has its handle when
    // setDocument runs.
    const auto make = [&](auto& pane, UINT id) {
        pane.Create(nullptr, "", kPaneStyle, CRect(), &view, id);
        pane.setDocument(document);
    };
    make(toolbar, kPaneToolbar);
    make(controlbar, kPaneControlbar);
    make(timeline, kPaneTimeline);
    make(hscroll, kPaneHScroll);
    make(tracks, kPaneTracks);
    make(graph, kPaneGraph);
    make(splitterProperties, kPaneSplitterProperties);
    make(splitterGraph, kPaneSplitterGraph);
    // Its panels take the document when they are made and again once they exist.
    properties.setDocument(document);
    properties.Create(nullptr, "", kPaneStyle, CRect(), &view, kPaneProperties);
    properties.setDocument(document);
    // These are starting values only: create() moves no pane, so the empty rectangles last until
    // place() runs.
    layout.graphPaneHeight = leastGraphPaneHeight();
    layout.graphPaneShown = true;
    layout.propertiesWidth = leastPropertiesWidth();
}

CRect CViewPanes::client() const {
    CRect rect;
    if (m_view)
        m_view->GetClientRect(&rect);
    return rect;
}

void CViewPanes::resize(int height) {
    layout.resize(height);
    COrvenDoc& session = m_document->session;
    // Set before place() moves the panes, so that a pane which lays itself out on its new size
    // finds the new widths in the session.
    session.headerWidth = scaledPixels(136);
    session.rightMargin = scaledPixels(20);
    place();
}

void CViewPanes::place() {
    // The client area is read afresh on each call, so place() can be repeated at any time after
    // create() without a size being passed in.
    const CRect area = client();
    const CPaneLayout::Rects r = layout.place(area.Width(), area.Height());
    toolbar.MoveWindow(&r.toolbar);
    controlbar.MoveWindow(&r.controlbar);
    controlbar.setPropertiesWidth(layout.propertiesWidth);
    properties.MoveWindow(&r.properties);
    splitterProperties.MoveWindow(&r.splitterProperties);
    tracks.MoveWindow(&r.tracks);
    splitterGraph.MoveWindow(&r.splitterGraph);
    graph.MoveWindow(&r.graph);
    timeline.MoveWindow(&r.timeline);
    hscroll.MoveWindow(&r.hscroll);
    graph.invalidateButtons();
}

// GetCursorPos answers in screen coordinates, while the layout works in those of the view's client
// area.
CPoint CViewPanes::cursorInClient() const {
    CPoint cursor;
    GetCursorPos(&cursor);
    m_view->ScreenToClient(&cursor);
    return cursor;
}

// Uses the cursor's position now, not one carried by a mouse message, so a drag step handled late
// still lands under the cursor. Only the y coordinate counts for this splitter, and only x for the
// properties splitter.
void CViewPanes::dragGraphSplitter() {
    const CPoint cursor = cursorInClient();
    const CRect area = client();
    layout.dragGraphSplitterTo(cursor.y, area.Width(), area.Height());
    place();
}

void CViewPanes::dragPropertiesSplitter() {
    const CPoint cursor = cursorInClient();
    const CRect area = client();
    layout.dragPropertiesSplitterTo(cursor.x, area.Width(), area.Height());
    place();
}

void CViewPanes::toggleGraph() {
    layout.toggleGraph();
    place();
    repaint();
}

// Unlike toggleGraph this can be called when the pane is already shown: the flag stays set and the
// panes are only placed and painted again.
void CViewPanes::showGraph() {
    layout.graphPaneShown = true;
    place();
    repaint();
}

void CViewPanes::invalidate(std::initializer_list<CWnd*> panes) {
    for (CWnd* pane : panes) {
        // A pane without a window is skipped. FALSE leaves the background unerased before
        // painting, which avoids flicker.
        if (pane->m_hWnd)
            pane->Invalidate(FALSE);
    }
}

void CViewPanes::repaint() {
    invalidate({&controlbar, &timeline, &hscroll, &tracks, &graph, &splitterProperties,
                &splitterGraph, &properties});
}

// Each pane repaints only what a tick changes there: the tracks their play head's columns,
// the curve pane its plot below the toolbar, the transport bar its meters and, once a
// second, its readout; the ruler and the scroll bar nothing unless something else changed
// them since their last paint.
void CViewPanes::repaintTimePanes() {
    if (graph.m_hWnd)
        graph.playbackTick();
    if (tracks.m_hWnd)
        tracks.playbackTick();
    if (timeline.m_hWnd)
        timeline.playbackTick();
    if (hscroll.m_hWnd)
        hscroll.playbackTick();
    if (controlbar.m_hWnd)
        controlbar.playbackTick();
}

void CViewPanes::hoverChanged() {
    // Of the transport bar only its readout shows the hover; the properties pane and the
    // toolbar nothing of it.
    invalidate({&timeline, &hscroll, &controlbar.status()});
    graph.invalidatePlot();
    if (tracks.m_hWnd)
        tracks.hoverChanged();
}

void CViewPanes::refreshLayouts() {
    tracks.updateLayout();
    graph.updateLayout();
    timeline.updateLayout();
    hscroll.updateLayout();
    controlbar.relayout();
}

// The window checks matter because CViewParts::join hands the document its reset callback before
// create() has made the panes, so a reset may find them without windows.
void CViewPanes::resetForSession() {
    if (tracks.m_hWnd)
        tracks.resetSelection();
    if (hscroll.m_hWnd)
        hscroll.reset();
    if (properties.m_hWnd)
        properties.resetForSession();
    if (graph.m_hWnd)
        graph.reset();
}

void CViewPanes::playStateChanged() {
    properties.changePlayState();
    toolbar.changePlayState();
}

bool CViewPanes::isDragging() const {
    // Each handle is tested before its pane is asked, so the answer is false while neither window
    // exists.
    return (tracks.m_hWnd && tracks.isDragging()) || (graph.m_hWnd && graph.isDragging());
}
