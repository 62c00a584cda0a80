#include "shell/OrvenView.h"

#include "core/engine/AudioMixer.h"
#include "core/model/TrackTypes.h"
#include "dialogs/properties/UiProperty.h"
#include "platform/audio/AudioDevices.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"
#include "res/Resource.h"
#include "shell/AudioVersionCheck.h"
#include "shell/OptionsCommand.h"
#include "shell/RecorderCommands.h"
#include "shell/RunAside.h"
#include "shell/SegmentCommands.h"
#include "shell/SelectionMoves.h"
#include "shell/SoundEditorCommands.h"
#include "shell/TrackCommands.h"
#include "shell/UpdateCheck.h"
#include "shell/UsageLine.h"
#include "shell/document/SessionDocument.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <memory>

namespace {

constexpr const char* kReinstallDetails =
    "Please re-install the software. If you still get this error message, please contact "
    "us.\n\nThe program will close now.";

} // namespace

COrvenView::COrvenView(CViewServices services)
    : m_services(std::move(services)),
      m_properties(m_services.propertyPanels ? m_services.propertyPanels()
                                             : programPropertyPanels()) {
    mapTransport(UWM_PLAY, &CTransport::play);
    mapTransport(UWM_PAUSE, &CTransport::pause);
    mapTransport(UWM_STOP, &CTransport::stop);
    mapTransport(UWM_REPLAY, &CTransport::replay);
    mapTransport(UWM_REWIND, &CTransport::rewind);
    mapTransport(UWM_TRACK_FLAGS_CHANGED, &CTransport::trackFlagsChanged);
    mapSoundEditorCommands(*this);
    mapOptionsCommand(*this);
    mapTrackCommands(*this);
    mapSegmentCommands(*this);
    mapRecorderCommands(*this);
    mapMessage(UWM_STEP_BACK, [this](WPARAM, LPARAM) -> LRESULT {
        m_transport->step(-1);
        return 0;
    });
    mapMessage(UWM_STEP_FORWARD, [this](WPARAM, LPARAM) -> LRESULT {
        m_transport->step(1);
        return 0;
    });
    mapMessage(UWM_MIXER_ERROR, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_transport->mixerFailed(static_cast<int>(wParam));
        return 0;
    });
    // Saving fits the file segments to their files, which the mixer reads.
    mapMessage(UWM_SAVE_SESSION, [this](WPARAM, LPARAM) -> LRESULT {
        m_transport->stopForStructuralEdit();
        m_commands->save();
        return 0;
    });
    mapMessage(UWM_SAVE_SESSION_AS, [this](WPARAM, LPARAM) -> LRESULT {
        m_transport->stopForStructuralEdit();
        m_commands->saveAs();
        return 0;
    });
    mapMessage(UWM_LOG_EVENT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (const auto* text = platform::window::borrowedPayload<const std::string>(wParam))
            logEvent(*text);
        return 0;
    });
    mapMessage(UWM_CHECK_UPDATES, [this](WPARAM, LPARAM) -> LRESULT {
        checkForUpdates(false);
        return 0;
    });
    mapMessage(WM_DISPLAYCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
        SetTimer(kTimerDisplayChange, kDisplayChangeTimerMs, nullptr);
        return 0;
    });
    mapViewMessages();
    mapHelpMessages();
    mapFileMessages();
    mapVideoMessages();
    mapKeys();
}

void COrvenView::mapViewMessages() {
    mapMessage(UWM_SESSION_CHANGED, &COrvenView::OnSessionChanged);
    mapMessage(UWM_SHOW_PROPERTY_GRAPH, &COrvenView::OnShowPropertyGraph);
    mapMessage(UWM_PROPERTY_CHANGED, &COrvenView::OnPropertyChanged);
    mapMessage(UWM_SET_MODIFIED, [this](WPARAM, LPARAM) -> LRESULT {
        session().setSessionModified();
        return 0;
    });
    mapMessage(UWM_SEGMENT_TIMES_CHANGED, &COrvenView::OnSegmentTimesChanged);
    mapMessage(UWM_SPLITTER_GRAPH_DRAG, &COrvenView::OnSplitterGraphDrag);
    mapMessage(UWM_SPLITTER_PROPERTIES_DRAG, &COrvenView::OnSplitterPropertiesDrag);
    mapMessage(UWM_HOVER_CHANGED, &COrvenView::OnHoverChanged);
    mapMessage(UWM_REFRESH_PANES, &COrvenView::OnRefreshPanes);
    mapMessage(UWM_SEEK_TO_SEGMENT, &COrvenView::OnSeekToSegment);
    mapMessage(UWM_PREV_SEGMENT, &COrvenView::OnPrevSegment);
    mapMessage(UWM_NEXT_SEGMENT, &COrvenView::OnNextSegment);
    mapMessage(UWM_ZOOM_IN, &COrvenView::OnZoomIn);
    mapMessage(UWM_ZOOM_OUT, &COrvenView::OnZoomOut);
    mapMessage(UWM_ZOOM_FULL, &COrvenView::OnZoomFull);
    mapMessage(UWM_ZOOM_SEGMENT, &COrvenView::OnZoomSegment);
    mapMessage(UWM_TOGGLE_GRAPH_PANE, &COrvenView::OnToggleGraphPane);
    mapMessage(UWM_SHOW_GRAPH_PANE, &COrvenView::OnShowGraphPane);
    mapMessage(UWM_GET_SELECTED_TRACK, &COrvenView::OnGetSelectedTrack);
    mapMessage(UWM_GET_SELECTED_SEGMENT_INDEX, &COrvenView::OnGetSelectedSegmentIndex);
    mapMessage(UWM_GET_SELECTED_SEGMENT, &COrvenView::OnGetSelectedSegment);
}

void COrvenView::mapFileMessages() {
    const auto map = [this](UINT message, void (CFileCommands::*command)()) {
        mapMessage(message, [this, command](WPARAM, LPARAM) -> LRESULT {
            (m_fileCommands.*command)();
            return 0;
        });
    };
    map(UWM_NEW_SESSION, &CFileCommands::OnNewSession);
    map(UWM_OPEN_SESSION, &CFileCommands::OnOpenSession);
    map(UWM_NOTES, &CFileCommands::OnNotes);
    map(UWM_TRANSCRIPT, &CFileCommands::OnTranscript);
    map(UWM_EXPORT, &CFileCommands::OnExport);
    map(UWM_TRACK_NAME, &CFileCommands::OnTrackName);
    map(UWM_SEGMENT_NAME, &CFileCommands::OnSegmentName);
    map(UWM_ABOUT, &CFileCommands::OnAbout);
    map(UWM_OPEN_USER_GUIDE, &CFileCommands::OnOpenUserGuide);
    map(UWM_OPEN_TUTORIALS, &CFileCommands::OnOpenTutorials);
    map(UWM_OPEN_WEB_SITE, &CFileCommands::OnOpenWebSite);
    map(UWM_OPEN_CONTACT, &CFileCommands::OnOpenContact);
    map(UWM_SESSION_LENGTH, &CFileCommands::OnSessionLength);
}

void COrvenView::mapKey(UINT command, KeyGuard guard, std::function<void()> action) {
    mapCommand(command, [this, guard, action = std::move(action)] {
        const bool playing = session().isPlaying;
        const bool refused = guard == KeyGuard::Never     ? false
                             : guard == KeyGuard::Busy    ? isBusy()
                             : guard == KeyGuard::Playing ? playing
                                                          : playing || isBusy();
        if (refused)
            return;
        if (CWnd* main = AfxGetMainWnd())
            main->SetFocus();
        action();
    });
}

void COrvenView::mapKeys() {
    mapKey(ID_FILE_NEW, KeyGuard::PlayingOrBusy, [this] { m_fileCommands.OnNewSession(); });
    mapKey(ID_FILE_OPEN, KeyGuard::PlayingOrBusy, [this] { m_fileCommands.OnOpenSession(); });
    mapKey(ID_FILE_SAVE, KeyGuard::PlayingOrBusy, [this] { m_commands->save(); });
    mapKey(ID_SEGMENT_NAME, KeyGuard::PlayingOrBusy, [this] { m_fileCommands.OnSegmentName(); });
    // The track and segment commands run as their menu items do.
    const auto send = [this](UINT message) {
        return [this, message] { sendToView(message, 0, 0); };
    };
    mapKey(ID_EDIT_COPY, KeyGuard::PlayingOrBusy, send(UWM_COPY_SEGMENT));
    mapKey(ID_EDIT_PASTE, KeyGuard::PlayingOrBusy, send(UWM_PASTE_SEGMENT));
    mapKey(ID_DELETE_SEGMENT, KeyGuard::PlayingOrBusy, send(UWM_DELETE_SEGMENT));
    mapKey(ID_ACTIVATE_ALL_TRACKS, KeyGuard::Never, send(UWM_ACTIVATE_ALL_TRACKS));
    mapKey(ID_ADD_TRACK, KeyGuard::PlayingOrBusy, send(UWM_ADD_TRACK));
    mapKey(ID_REMOVE_EMPTY_TRACKS, KeyGuard::PlayingOrBusy, send(UWM_REMOVE_EMPTY_TRACKS));
    mapKey(ID_DUPLICATE_TRACK, KeyGuard::PlayingOrBusy, send(UWM_DUPLICATE_TRACK));
    mapKey(ID_REMOVE_TRACK, KeyGuard::PlayingOrBusy, send(UWM_REMOVE_TRACK));
    mapKey(ID_SEGMENT_COLOR, KeyGuard::PlayingOrBusy, send(UWM_SEGMENT_COLOR));
    mapKey(ID_ALIGN_LEFT, KeyGuard::PlayingOrBusy, send(UWM_ALIGN_LEFT));
    mapKey(ID_ALIGN_RIGHT, KeyGuard::PlayingOrBusy, send(UWM_ALIGN_RIGHT));
    mapKey(ID_MATCH_ABOVE, KeyGuard::PlayingOrBusy, send(UWM_MATCH_ABOVE));
    mapKey(ID_FADE_IN, KeyGuard::Busy, [this] { sendToView(UWM_EDIT_FADE, 0, 0); });
    mapKey(ID_FADE_OUT, KeyGuard::Busy, [this] { sendToView(UWM_EDIT_FADE, 1, 0); });
    mapKey(ID_PLAY, KeyGuard::Busy, [this] { m_transport->play(); });
    mapKey(ID_PAUSE, KeyGuard::Busy, [this] { m_transport->pause(); });
    mapKey(ID_STOP, KeyGuard::Busy, [this] { m_transport->stop(); });
    mapKey(ID_REWIND, KeyGuard::Busy, [this] { m_transport->rewind(); });
    mapKey(ID_NEXT_SEGMENT, KeyGuard::Busy, [this] { OnNextSegment(0, 0); });
    mapKey(ID_PREV_SEGMENT, KeyGuard::Busy, [this] { OnPrevSegment(0, 0); });
    mapKey(ID_SEGMENT_BELOW, KeyGuard::Busy, [this] { moveSelectionVertically(true); });
    mapKey(ID_SEGMENT_ABOVE, KeyGuard::Busy, [this] { moveSelectionVertically(false); });
    mapKey(ID_ROWS_UP, KeyGuard::Busy, [this] { m_tracks.scrollRows(-1); });
    mapKey(ID_ROWS_DOWN, KeyGuard::Busy, [this] { m_tracks.scrollRows(1); });
    mapKey(ID_SCROLL_LEFT, KeyGuard::Busy, [this] { m_zoom->scrollWindowBy(-1); });
    mapKey(ID_SCROLL_RIGHT, KeyGuard::Busy, [this] { m_zoom->scrollWindowBy(1); });
    mapKey(ID_ZOOM_FULL, KeyGuard::Busy, [this] { m_zoom->zoomFull(); });
    mapKey(ID_ZOOM_IN, KeyGuard::Busy, [this] { m_zoom->zoomIn(); });
    mapKey(ID_ZOOM_OUT, KeyGuard::Busy, [this] { m_zoom->zoomOut(); });
    mapKey(ID_TOGGLE_GRAPH_PANE, KeyGuard::Playing, [this] { OnToggleGraphPane(0, 0); });
    // Never refused, and the focus stays where it is.
    mapCommand(ID_POINT_VALUE, [this] { m_graph.editPointValue(); });
    mapKey(ID_TOGGLE_VIDEO_WINDOW, KeyGuard::Never, send(UWM_TOGGLE_VIDEO_WINDOW));
}

bool COrvenView::isBusy() {
    return (m_tracks.m_hWnd && m_tracks.isDragging()) || (m_graph.m_hWnd && m_graph.isDragging());
}

void COrvenView::mapTransport(UINT message, void (CTransport::*command)()) {
    mapMessage(message, [this, command](WPARAM, LPARAM) -> LRESULT {
        (m_transport.get()->*command)();
        return 0;
    });
}

COrvenView::~COrvenView() {
    unmapSoundEditorCommands();
    // The mixer thread posts to this window; it ends before the window does.
    if (GetDocument())
        mixer().stopPlayback();
}

CSessionDocument* COrvenView::GetDocument() const {
    return static_cast<CSessionDocument*>(m_pDocument);
}

COrvenDoc& COrvenView::session() const {
    return GetDocument()->session;
}

CAudioMixer& COrvenView::mixer() const {
    return GetDocument()->mixer;
}

LRESULT COrvenView::sendToView(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(message, wParam, lParam);
}

int COrvenView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CTransportClock clock;
    clock.playbackLoad = m_services.playbackLoad;
    m_transport =
        std::make_unique<CTransport>(session(), mixer(), static_cast<CTransportDisplay&>(*this),
                                     std::move(clock), m_services.video);
    m_zoom = std::make_unique<CZoomControl>(session(), static_cast<CZoomDisplay&>(*this));
    m_commands =
        std::make_unique<CSessionCommands>(session(), static_cast<CSessionCommandsUi&>(*this));
    CDocumentUi ui;
    ui.showMessage = [](const std::string& caption, const std::string& text,
                        const std::string& details) {
        uiMessageBox(caption, text, details, exclamation, UiMessageOk);
    };
    ui.resetViews = [this] { resetPanes(); };
    session().setUserInterface(std::move(ui));
    session().rowHeight = scaledPixels(65);
    createPanes();
    m_help.create(this);
    m_layout.graphPaneHeight = leastGraphPaneHeight();
    m_layout.graphPaneShown = true;
    m_layout.propertiesWidth = leastPropertiesWidth();
    return 0;
}

void COrvenView::createPanes() {
    constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE;
    CSessionDocument* document = GetDocument();
    const auto create = [&](auto& pane, UINT id) {
        pane.Create(nullptr, "", kPaneStyle, CRect(), this, id);
        pane.setDocument(document);
    };
    create(m_toolbar, kPaneToolbar);
    create(m_controlbar, kPaneControlbar);
    create(m_timeline, kPaneTimeline);
    create(m_hscroll, kPaneHScroll);
    create(m_tracks, kPaneTracks);
    create(m_graph, kPaneGraph);
    create(m_splitterProperties, kPaneSplitterProperties);
    create(m_splitterGraph, kPaneSplitterGraph);
    // Its panels take the document when they are made and again once they exist.
    m_properties.setDocument(document);
    m_properties.Create(nullptr, "", kPaneStyle, CRect(), this, kPaneProperties);
    m_properties.setDocument(document);
    if (m_services.video) {
        m_services.video->createWindow(this);
        OnPlaceVideoWindow(0, 0);
    }
}

void COrvenView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    m_layout.resize(cy);
    COrvenDoc& doc = session();
    doc.headerWidth = scaledPixels(136);
    doc.rightMargin = scaledPixels(20);
    layoutPanes();
}

void COrvenView::layoutPanes() {
    CRect client;
    GetClientRect(&client);
    const CPaneLayout::Rects r = m_layout.place(client.Width(), client.Height());
    m_toolbar.MoveWindow(&r.toolbar);
    m_controlbar.MoveWindow(&r.controlbar);
    m_controlbar.setPropertiesWidth(m_layout.propertiesWidth);
    m_properties.MoveWindow(&r.properties);
    m_splitterProperties.MoveWindow(&r.splitterProperties);
    m_tracks.MoveWindow(&r.tracks);
    m_splitterGraph.MoveWindow(&r.splitterGraph);
    m_graph.MoveWindow(&r.graph);
    m_timeline.MoveWindow(&r.timeline);
    m_hscroll.MoveWindow(&r.hscroll);
    m_graph.invalidateButtons();
}

void COrvenView::stopForStructuralEdit() {
    if (m_transport)
        m_transport->stopForStructuralEdit();
}

void COrvenView::OnDestroy() {
    if (m_transport)
        m_transport->stopAll();
    // The document outlives this window: it no longer reaches it.
    session().setUserInterface({});
    if (m_help.m_hWnd)
        m_help.DestroyWindow();
    if (m_services.video)
        m_services.video->destroyWindow();
    CView::OnDestroy();
}

BOOL COrvenView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    m_zoom->wheel(zDelta, (nFlags & MK_SHIFT) != 0, (nFlags & MK_CONTROL) != 0);
    return CView::OnMouseWheel(nFlags, zDelta, pt);
}

void COrvenView::invalidatePanes(std::initializer_list<CWnd*> panes) {
    for (CWnd* pane : panes) {
        if (pane->m_hWnd)
            pane->Invalidate(FALSE);
    }
}

LRESULT COrvenView::OnSessionChanged(WPARAM, LPARAM) {
    if (m_tracks.m_hWnd)
        m_tracks.Invalidate(FALSE);
    CSegment* segment = m_tracks.getSelectedSegment();
    if (!segment) {
        m_properties.showSegment(nullptr);
        m_graph.setGraphs({}, -1);
        return 0;
    }
    m_properties.showSegment(segment, session().tracks.getTrack(m_tracks.selectedTrack).type);
    m_properties.SendMessage(UWM_TAB_SELECTED, 0, 0);
    std::vector<CGraphInfo> lanes;
    segment->findAutomationLane(lanes, nullptr);
    m_graph.setGraphs(lanes, -1);
    OnSeekToSegment(0, 0);
    return 0;
}

LRESULT COrvenView::OnShowPropertyGraph(WPARAM wParam, LPARAM) {
    CSegment* segment = m_tracks.getSelectedSegment();
    if (!segment)
        return 0;
    const auto* property = platform::window::borrowedPayload<const CSmartProperty>(wParam);
    std::vector<CGraphInfo> lanes;
    m_graph.setGraphs(lanes, segment->findAutomationLane(lanes, property));
    if (property) {
        m_layout.graphPaneShown = true;
        layoutPanes();
    } else if (m_graph.getReferenceSegment() == segment && !m_graph.isReferenceListed()) {
        // The list was refreshed after a property left curve mode.
        m_graph.clearReference();
    }
    repaint();
    return 0;
}

LRESULT COrvenView::OnPropertyChanged(WPARAM wParam, LPARAM) {
    const auto* row = platform::window::borrowedPayload<const CUiProperty>(wParam);
    const CSmartProperty* property = row ? row->property() : nullptr;
    if (!property)
        return 0;
    if (m_tracks.m_hWnd)
        m_tracks.invalidateShownProperty(*property);
    if (m_graph.m_hWnd && m_graph.showsCurve(property->graph()))
        m_graph.Invalidate(FALSE);
    return 0;
}

LRESULT COrvenView::OnSegmentTimesChanged(WPARAM, LPARAM) {
    timesChanged();
    return 0;
}

void COrvenView::timesChanged() {
    COrvenDoc& doc = session();
    if (m_tracks.m_hWnd)
        m_tracks.syncNeighbourFades();
    doc.tracks.fitFileSegments(doc.length);
    if (CSegment* segment = m_tracks.getSelectedSegment())
        m_graph.showSegment(segment);
    doc.setSessionModified();
    m_properties.refreshTimes();
}

CRect COrvenView::rectInView(const CWnd& pane) const {
    CRect rect;
    pane.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

// The splitters leave the cursor to the view, which reads it in its own coordinates.
LRESULT COrvenView::OnSplitterGraphDrag(WPARAM, LPARAM) {
    CRect client;
    GetClientRect(&client);
    m_layout.dragGraph(rectInView(m_graph).bottom, getCursorInView().y, client.Height());
    layoutPanes();
    return 0;
}

LRESULT COrvenView::OnSplitterPropertiesDrag(WPARAM, LPARAM) {
    CRect client;
    GetClientRect(&client);
    m_layout.dragProperties(rectInView(m_properties).right, getCursorInView().x, client.Width());
    layoutPanes();
    return 0;
}

CPoint COrvenView::getCursorInView() const {
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    return cursor;
}

LRESULT COrvenView::OnHoverChanged(WPARAM, LPARAM) {
    // Of the transport bar only its readout shows the hover; the properties pane and the
    // toolbar nothing of it.
    invalidatePanes({&m_timeline, &m_hscroll, &m_controlbar.status()});
    m_graph.invalidatePlot();
    if (m_tracks.m_hWnd)
        m_tracks.hoverChanged();
    return 0;
}

LRESULT COrvenView::OnRefreshPanes(WPARAM, LPARAM) {
    m_tracks.updateLayout();
    m_graph.updateLayout();
    m_timeline.updateLayout();
    m_hscroll.updateLayout();
    m_controlbar.relayout();
    return 0;
}

LRESULT COrvenView::OnSeekToSegment(WPARAM, LPARAM) {
    COrvenDoc& doc = session();
    CSegment* segment = m_tracks.getSelectedSegment();
    if (doc.isPlaying || !segment)
        return 0;
    m_timeline.setCursor(segment->start);
    m_zoom->clampCursorToWindow();
    // Selecting while paused plays on from the pause.
    if (doc.isPaused) {
        m_transport->play();
        doc.isPaused = false;
    }
    return 0;
}

LRESULT COrvenView::OnPrevSegment(WPARAM, LPARAM) {
    if (selectPrevSegment(session().tracks, m_tracks.selectedTrack, m_tracks.selectedSegment))
        OnSessionChanged(0, 0);
    return 0;
}

LRESULT COrvenView::OnNextSegment(WPARAM, LPARAM) {
    if (selectNextSegment(session().tracks, m_tracks.selectedTrack, m_tracks.selectedSegment))
        OnSessionChanged(0, 0);
    return 0;
}

void COrvenView::moveSelectionVertically(bool down) {
    if (!m_tracks.getSelectedSegment()) {
        showWarning("Segments", "Please select a segment.", {});
        return;
    }
    const CTracks& tracks = session().tracks;
    int& track = m_tracks.selectedTrack;
    int& segment = m_tracks.selectedSegment;
    if (down ? selectSegmentBelow(tracks, track, segment)
             : selectSegmentAbove(tracks, track, segment))
        OnSessionChanged(0, 0);
}

LRESULT COrvenView::OnZoomIn(WPARAM, LPARAM) {
    m_zoom->zoomIn();
    return 0;
}

LRESULT COrvenView::OnZoomOut(WPARAM, LPARAM) {
    m_zoom->zoomOut();
    return 0;
}

LRESULT COrvenView::OnZoomFull(WPARAM, LPARAM) {
    m_zoom->zoomFull();
    return 0;
}

LRESULT COrvenView::OnZoomSegment(WPARAM, LPARAM) {
    m_zoom->zoomSegment(m_tracks.getSelectedSegment());
    return 0;
}

LRESULT COrvenView::OnToggleGraphPane(WPARAM, LPARAM) {
    m_layout.toggleGraph();
    layoutPanes();
    repaint();
    return 0;
}

LRESULT COrvenView::OnShowGraphPane(WPARAM, LPARAM) {
    m_layout.graphPaneShown = true;
    layoutPanes();
    repaint();
    return 0;
}

LRESULT COrvenView::OnGetSelectedTrack(WPARAM wParam, LPARAM) {
    return platform::window::answerQuery(wParam, m_tracks.selectedTrack);
}

LRESULT COrvenView::OnGetSelectedSegmentIndex(WPARAM wParam, LPARAM) {
    return platform::window::answerQuery(wParam, m_tracks.selectedSegment);
}

LRESULT COrvenView::OnGetSelectedSegment(WPARAM wParam, LPARAM) {
    return platform::window::answerQuery(wParam, m_tracks.getSelectedSegment());
}

void COrvenView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    session().showPlayhead = false;
    if (!checkAudioSystem()) {
        PostQuitMessage(1);
        return;
    }
    EnableWindow(FALSE);
    SetTimer(kTimerStartup, 1, nullptr);
    std::vector<std::string> names;
    for (int kind = 0; kind < 7; ++kind)
        names.push_back(getTrackTypeName(kind));
    session().presets.init(names);
    SetFocus();
    Invalidate();
}

bool COrvenView::checkAudioSystem() {
    const platform::audio::AudioVersions found =
        m_services.audioVersions ? m_services.audioVersions() : platform::audio::getAudioVersions();
    if (std::string problem; !checkAudioVersions(kExpectedAudioVersion, found, problem)) {
        uiMessageBox("Audio Library", problem, kReinstallDetails, stop, UiMessageOk);
        return false;
    }
    const int stored = session().audioOptions.playbackDevice;
    const int device = stored == -1 ? -1 : stored + 1;
    if (!platform::audio::initOutput(device,
                                     static_cast<unsigned>(session().audioOptions.getSampleRate())))
        uiMessageBox("Audio", "Failed to initialize the playback device.",
                     "Please set the correct device in the Options window.", exclamation,
                     UiMessageOk);
    return true;
}

void COrvenView::runStartup() {
    KillTimer(kTimerStartup);
    m_splash.show(this);
    if (checkForUpdates(true))
        return;
    m_splash.hide();
    COrvenDoc& doc = session();
    doc.showPlayhead = true;
    doc.startupDone = true;
    GetDocument()->OnNewDocument();
    showWelcomeHelp();
    EnableWindow(TRUE);
}

bool COrvenView::checkForUpdates(bool atStartup) {
    if (!m_services.updateCheck)
        return false;
    CUpdateCheckHost host;
    host.hideSplash = [this] { m_splash.hide(); };
    host.stopPlayback = [this] { m_transport->stop(); };
    host.logEvent = [this](const std::string& text) { logEvent(text); };
    host.runAside = [this](const std::function<void()>& work) { ::runAside(*this, work); };
    if (!m_services.updateCheck->checkForUpdates(atStartup, host))
        return false;
    logEvent("New version is available - restarting the program.");
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
    return true;
}

void COrvenView::resetPanes() {
    if (m_tracks.m_hWnd)
        m_tracks.resetSelection();
    if (m_hscroll.m_hWnd)
        m_hscroll.reset();
    if (m_properties.m_hWnd)
        m_properties.resetForSession();
    if (m_graph.m_hWnd)
        m_graph.reset();
    m_zoom->zoomFull();
}

void COrvenView::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case kTimerPlayback:
        m_transport->refresh();
        break;
    case kTimerStartup:
        runStartup();
        break;
    case kTimerDisplayChange:
        KillTimer(kTimerDisplayChange);
        OnPlaceVideoWindow(0, 0);
        break;
    default:
        CView::OnTimer(nIDEvent);
    }
}

void COrvenView::logEvent(const std::string& text) {
    writeUsageLine(m_services.usageLog, text);
}

void COrvenView::startRefreshTimer() {
    SetTimer(kTimerPlayback, kPlaybackTimerMs, nullptr);
}

void COrvenView::stopRefreshTimer() {
    KillTimer(kTimerPlayback);
}

void COrvenView::repaint() {
    // Every pane but the toolbar, which changes only with the play state.
    invalidatePanes({&m_controlbar, &m_timeline, &m_hscroll, &m_tracks, &m_graph,
                     &m_splitterProperties, &m_splitterGraph, &m_properties});
}

// Each pane repaints only what a tick changes there: the tracks their play head's columns,
// the curve pane its plot below the toolbar, the transport bar its meters and, once a
// second, its readout; the ruler and the scroll bar nothing unless something else changed
// them since their last paint.
void COrvenView::repaintTimePanes() {
    if (m_graph.m_hWnd)
        m_graph.playbackTick();
    if (m_tracks.m_hWnd)
        m_tracks.playbackTick();
    if (m_timeline.m_hWnd)
        m_timeline.playbackTick();
    if (m_hscroll.m_hWnd)
        m_hscroll.playbackTick();
    if (m_controlbar.m_hWnd)
        m_controlbar.playbackTick();
}

void COrvenView::playStateChanged() {
    m_properties.changePlayState();
    m_toolbar.changePlayState();
}

void COrvenView::stopFirst() {
    m_transport->stop();
}

void COrvenView::scrollZoomChanged() {
    m_hscroll.onZoomChanged();
}

void COrvenView::scrollReset() {
    m_hscroll.reset();
}

void COrvenView::scrollRows(double rows) {
    m_tracks.scrollRows(rows);
}

void COrvenView::scrollBy(double tenths) {
    m_hscroll.scrollBy(tenths);
}

void COrvenView::repaintRuler() {
    m_timeline.Invalidate(FALSE);
}

void COrvenView::showZoomWarning(const std::string& title, const std::string& text) {
    showWarning(title, text, {});
}

void COrvenView::showWarning(const std::string& title, const std::string& text,
                             const std::string& details) {
    uiMessageBox(title, text, details, exclamation, UiMessageOk);
}

MixerErrorPoster COrvenView::mixerErrorPoster() {
    // Only the code goes: the text is built when the post arrives.
    return [hwnd = m_hWnd](const CMixerFailure& failure) {
        ::PostMessage(hwnd, UWM_MIXER_ERROR, static_cast<WPARAM>(failure.code), 0);
    };
}

SaveChangesAnswer COrvenView::askSaveChanges() {
    switch (uiMessageBox("Session", "The session was modified. Do you want to save the changes?",
                         {}, question, UiMessageYes | UiMessageNo | UiMessageCancel)) {
    case UiMessageYes:
        return SaveChangesAnswer::Yes;
    case UiMessageNo:
        return SaveChangesAnswer::No;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

bool COrvenView::chooseSaveFile(const platform::window::FileChoice& choice, std::string& path) {
    auto& chooser = platform::window::services().fileChooser;
    return chooser && chooser->chooseSave(this, choice, path);
}

void COrvenView::titleChanged(const std::string& title) {
    GetDocument()->SetTitle(title);
    GetDocument()->updateFrameTitle();
}
