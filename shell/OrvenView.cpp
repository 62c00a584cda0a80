#include "shell/OrvenView.h"

#include "core/engine/AudioMixer.h"
#include "dialogs/properties/UiProperty.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"
#include "res/Resource.h"
#include "shell/OptionsCommand.h"
#include "shell/RecorderCommands.h"
#include "shell/RunAside.h"
#include "shell/SaveChangesBox.h"
#include "shell/SegmentCommands.h"
#include "shell/SoundEditorCommands.h"
#include "shell/TrackCommands.h"
#include "shell/UsageLine.h"
#include "shell/document/SessionDocument.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <memory>

namespace {

CPoint cursorOnScreen() {
    CPoint cursor;
    GetCursorPos(&cursor);
    return cursor;
}

} // namespace

COrvenView::COrvenView(CViewServices services)
    : m_services(std::move(services)),
      m_panes(m_services.propertyPanels ? m_services.propertyPanels() : programPropertyPanels()),
      m_keys({[this] { return session().isPlaying; }, [this] { return m_panes.isDragging(); }}) {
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
        m_updates->run(false);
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
    const auto map = [this](UINT message, std::function<void()> action) {
        mapMessage(message, [action = std::move(action)](WPARAM, LPARAM) -> LRESULT {
            action();
            return 0;
        });
    };
    mapMessage(UWM_SESSION_CHANGED, &COrvenView::OnSessionChanged);
    mapMessage(UWM_SHOW_PROPERTY_GRAPH, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_selection->showPropertyGraph(
            platform::window::borrowedPayload<const CSmartProperty>(wParam));
        return 0;
    });
    mapMessage(UWM_PROPERTY_CHANGED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_selection->propertyChanged(platform::window::borrowedPayload<const CUiProperty>(wParam));
        return 0;
    });
    map(UWM_SET_MODIFIED, [this] { session().setSessionModified(); });
    map(UWM_SEGMENT_TIMES_CHANGED, [this] { m_selection->timesChanged(); });
    map(UWM_SPLITTER_GRAPH_DRAG, [this] { m_panes.dragGraphSplitter(cursorOnScreen()); });
    map(UWM_SPLITTER_PROPERTIES_DRAG, [this] { m_panes.dragPropertiesSplitter(cursorOnScreen()); });
    map(UWM_HOVER_CHANGED, [this] { m_panes.hoverChanged(); });
    map(UWM_REFRESH_PANES, [this] { m_panes.refreshLayouts(); });
    map(UWM_SEEK_TO_SEGMENT, [this] { m_selection->seekToSegment(); });
    map(UWM_PREV_SEGMENT, [this] { m_selection->selectPrevSegment(); });
    map(UWM_NEXT_SEGMENT, [this] { m_selection->selectNextSegment(); });
    map(UWM_ZOOM_IN, [this] { m_zoom->zoomIn(); });
    map(UWM_ZOOM_OUT, [this] { m_zoom->zoomOut(); });
    map(UWM_ZOOM_FULL, [this] { m_zoom->zoomFull(); });
    map(UWM_ZOOM_SEGMENT, [this] { m_zoom->zoomSegment(m_panes.tracks.getSelectedSegment()); });
    map(UWM_TOGGLE_GRAPH_PANE, [this] { m_panes.toggleGraph(); });
    map(UWM_SHOW_GRAPH_PANE, [this] { m_panes.showGraph(); });
    mapMessage(UWM_GET_SELECTED_TRACK, [this](WPARAM wParam, LPARAM) -> LRESULT {
        return platform::window::answerQuery(wParam, m_panes.tracks.selectedTrack);
    });
    mapMessage(UWM_GET_SELECTED_SEGMENT_INDEX, [this](WPARAM wParam, LPARAM) -> LRESULT {
        return platform::window::answerQuery(wParam, m_panes.tracks.selectedSegment);
    });
    mapMessage(UWM_GET_SELECTED_SEGMENT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        return platform::window::answerQuery(wParam, m_panes.tracks.getSelectedSegment());
    });
}

void COrvenView::mapHelpMessages() {
    const auto map = [this](UINT message, void (CHelpCommands::*request)()) {
        mapMessage(message, [this, request](WPARAM, LPARAM) -> LRESULT {
            (m_help.*request)();
            return 0;
        });
    };
    map(UWM_HELP_INDEX, &CHelpCommands::showIndex);
    map(UWM_SHOW_SHORTCUTS, &CHelpCommands::showShortcuts);
    // lParam 1: only in a help window already open.
    mapMessage(UWM_SHOW_HELP, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        m_help.showRequested(platform::window::borrowedPayload<const std::string>(wParam),
                             lParam == 1);
        return 0;
    });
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
    mapCommand(command, m_keys.guarded(guard, std::move(action)));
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
    mapKey(ID_NEXT_SEGMENT, KeyGuard::Busy, [this] { m_selection->selectNextSegment(); });
    mapKey(ID_PREV_SEGMENT, KeyGuard::Busy, [this] { m_selection->selectPrevSegment(); });
    mapKey(ID_SEGMENT_BELOW, KeyGuard::Busy, [this] { moveSelectionVertically(true); });
    mapKey(ID_SEGMENT_ABOVE, KeyGuard::Busy, [this] { moveSelectionVertically(false); });
    mapKey(ID_ROWS_UP, KeyGuard::Busy, [this] { m_panes.tracks.scrollRows(-1); });
    mapKey(ID_ROWS_DOWN, KeyGuard::Busy, [this] { m_panes.tracks.scrollRows(1); });
    mapKey(ID_SCROLL_LEFT, KeyGuard::Busy, [this] { m_zoom->scrollWindowBy(-1); });
    mapKey(ID_SCROLL_RIGHT, KeyGuard::Busy, [this] { m_zoom->scrollWindowBy(1); });
    mapKey(ID_ZOOM_FULL, KeyGuard::Busy, [this] { m_zoom->zoomFull(); });
    mapKey(ID_ZOOM_IN, KeyGuard::Busy, [this] { m_zoom->zoomIn(); });
    mapKey(ID_ZOOM_OUT, KeyGuard::Busy, [this] { m_zoom->zoomOut(); });
    mapKey(ID_TOGGLE_GRAPH_PANE, KeyGuard::Playing, [this] { m_panes.toggleGraph(); });
    // Never refused, and the focus stays where it is.
    mapCommand(ID_POINT_VALUE, [this] { m_panes.graph.editPointValue(); });
    mapKey(ID_TOGGLE_VIDEO_WINDOW, KeyGuard::Never, send(UWM_TOGGLE_VIDEO_WINDOW));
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
    m_selection = std::make_unique<CSelectionPanes>(session(), m_panes, *m_transport, *m_zoom);
    CUpdateCheckHost updateHost;
    updateHost.hideSplash = [this] { m_splash.hide(); };
    updateHost.stopPlayback = [this] { m_transport->stop(); };
    updateHost.logEvent = [this](const std::string& text) { logEvent(text); };
    updateHost.runAside = [this](const std::function<void()>& work) { ::runAside(*this, work); };
    m_updates = std::make_unique<CViewUpdateCheck>(m_services.updateCheck, std::move(updateHost));
    m_startup = std::make_unique<CViewStartup>(
        CViewStartup::Parts{*this, *GetDocument(), m_splash, *m_updates, m_services.audioVersions,
                            [this] { m_help.showWelcome(); }});
    CDocumentUi ui;
    ui.showMessage = [](const std::string& caption, const std::string& text,
                        const std::string& details) {
        uiMessageBox(caption, text, details, exclamation, UiMessageOk);
    };
    ui.resetViews = [this] { resetPanes(); };
    session().setUserInterface(std::move(ui));
    session().rowHeight = scaledPixels(65);
    m_panes.create(*this, GetDocument());
    if (m_services.video) {
        m_services.video->createWindow(this);
        OnPlaceVideoWindow(0, 0);
    }
    m_help.create(*this);
    return 0;
}

void COrvenView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    m_panes.resize(cy);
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
    m_help.destroy();
    if (m_services.video)
        m_services.video->destroyWindow();
    CView::OnDestroy();
}

BOOL COrvenView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    m_zoom->wheel(zDelta, (nFlags & MK_SHIFT) != 0, (nFlags & MK_CONTROL) != 0);
    return CView::OnMouseWheel(nFlags, zDelta, pt);
}

LRESULT COrvenView::OnSessionChanged(WPARAM, LPARAM) {
    m_selection->sessionChanged();
    return 0;
}

void COrvenView::timesChanged() {
    m_selection->timesChanged();
}

void COrvenView::moveSelectionVertically(bool down) {
    if (!m_selection->moveVertically(down))
        showWarning("Segments", "Please select a segment.", {});
}

void COrvenView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_startup->begin();
}

void COrvenView::resetPanes() {
    m_panes.resetForSession();
    m_zoom->zoomFull();
}

void COrvenView::OnTimer(UINT_PTR nIDEvent) {
    switch (viewTimerOf(nIDEvent)) {
    case ViewTimer::Playback:
        m_transport->refresh();
        break;
    case ViewTimer::Startup:
        m_startup->finish();
        break;
    case ViewTimer::DisplayChange:
        KillTimer(kTimerDisplayChange);
        OnPlaceVideoWindow(0, 0);
        break;
    case ViewTimer::Other:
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
    m_panes.repaint();
}

void COrvenView::repaintTimePanes() {
    m_panes.repaintTimePanes();
}

void COrvenView::playStateChanged() {
    m_panes.playStateChanged();
}

void COrvenView::stopFirst() {
    m_transport->stop();
}

void COrvenView::scrollZoomChanged() {
    m_panes.hscroll.onZoomChanged();
}

void COrvenView::scrollReset() {
    m_panes.hscroll.reset();
}

void COrvenView::scrollRows(double rows) {
    m_panes.tracks.scrollRows(rows);
}

void COrvenView::scrollBy(double tenths) {
    m_panes.hscroll.scrollBy(tenths);
}

void COrvenView::repaintRuler() {
    m_panes.timeline.Invalidate(FALSE);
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
    return askSaveChangesBox();
}

bool COrvenView::chooseSaveFile(const platform::window::FileChoice& choice, std::string& path) {
    auto& chooser = platform::window::services().fileChooser;
    return chooser && chooser->chooseSave(this, choice, path);
}

void COrvenView::titleChanged(const std::string& title) {
    GetDocument()->SetTitle(title);
    GetDocument()->updateFrameTitle();
}
