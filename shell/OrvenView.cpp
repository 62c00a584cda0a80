/*
 * Routes window messages and keyboard commands to the panes, the file and help commands, and the
 * objects held in CViewParts. The constructor only registers handlers; m_parts is built later in
 * OnCreate, so a handler that uses it must not run before the window has been created. Calls also
 * come back from those objects through the overridden display functions, many of which pass
 * straight to m_panes. A mixer failure enters as a posted message, and the destructor stops
 * playback before the members are destroyed.
 */
#include "shell/OrvenView.h"

#include "core/engine/AudioMixer.h"
#include "dialogs/properties/UiProperty.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/Services.h"
#include "res/Resource.h"
#include "shell/OptionsCommand.h"
#include "shell/RecorderCommands.h"
#include "shell/SaveChangesBox.h"
#include "shell/SegmentCommands.h"
#include "shell/SoundEditorCommands.h"
#include "shell/TrackCommands.h"
#include "shell/UsageLine.h"
#include "shell/VideoCommands.h"
#include "shell/document/SessionDocument.h"
#include "tools/video/VideoInfo.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <memory>

// Members are initialized in the order they are declared, so m_panes can read m_services after the
// parameter has been moved into it. The two key callbacks are lambdas, so the play state and the
// drag state are looked up when a callback runs; the document need not be attached yet.
COrvenView::COrvenView(CViewServices services)
    : m_services(std::move(services)),
      m_panes(m_services.propertyPanels ? m_services.propertyPanels() : programPropertyPanels()),
      m_keys({[this] { return session().isPlaying; }, [this] { return m_panes.isDragging(); }}) {
    mapHandler<WM_CREATE>(&COrvenView::OnCreate);
    mapHandler<WM_DESTROY>(&COrvenView::OnDestroy);
    mapHandler<WM_SIZE>(&COrvenView::OnSize);
    mapHandler<WM_TIMER>(&COrvenView::OnTimer);
    mapHandler<WM_MOUSEWHEEL>(&COrvenView::OnMouseWheel);
    mapHandler<WM_ERASEBKGND>(&COrvenView::OnEraseBkgnd);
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
    mapAction(UWM_STEP_BACK, [this] { m_parts->transport.step(-1); });
    mapAction(UWM_STEP_FORWARD, [this] { m_parts->transport.step(1); });
    // mixerErrorPoster packed the failure code into wParam; it is turned back into an int here, on
    // the window's own thread.
    mapMessage(UWM_MIXER_ERROR, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_parts->transport.mixerFailed(static_cast<int>(wParam));
        return 0;
    });
    mapAction(UWM_SAVE_SESSION, [this] { m_parts->save(); });
    mapAction(UWM_SAVE_SESSION_AS, [this] { m_parts->saveAs(); });
    // The text travels as a pointer in wParam; with a null payload no log line is written and the
    // answer is still 0.
    mapMessage(UWM_LOG_EVENT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (const auto* text = platform::window::borrowedPayload<const std::string>(wParam))
            writeUsageLine(m_services.usageLog, *text);
        return 0;
    });
    mapAction(UWM_CHECK_UPDATES, [this] { m_parts->updates.run(false); });
    mapAction(WM_DISPLAYCHANGE, [this] { m_parts->videoWindow.displayChanged(); });
    mapViewMessages();
    mapHelpMessages();
    mapFileMessages();
    mapVideoMessages();
    mapKeys();
}

// Wraps an action without arguments as a message handler that drops both parameters and answers 0.
// The action is moved into the stored closure, so whatever it captures must live as long as the
// mapping.
void COrvenView::mapAction(UINT message, std::function<void()> action) {
    mapMessage(message, [action = std::move(action)](WPARAM, LPARAM) -> LRESULT {
        action();
        return 0;
    });
}

void COrvenView::mapViewMessages() {
    mapMessage(UWM_SESSION_CHANGED, &COrvenView::OnSessionChanged);
    mapMessage(UWM_SHOW_PROPERTY_GRAPH, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_parts->selection.showPropertyGraph(
            platform::window::borrowedPayload<const CSmartProperty>(wParam));
        return 0;
    });
    mapMessage(UWM_PROPERTY_CHANGED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_parts->selection.propertyChanged(
            platform::window::borrowedPayload<const CUiProperty>(wParam));
        return 0;
    });
    mapAction(UWM_SET_MODIFIED, [this] { session().setSessionModified(); });
    mapAction(UWM_SEGMENT_TIMES_CHANGED, [this] { m_parts->selection.timesChanged(); });
    mapAction(UWM_SPLITTER_GRAPH_DRAG, [this] { m_panes.dragGraphSplitter(); });
    mapAction(UWM_SPLITTER_PROPERTIES_DRAG, [this] { m_panes.dragPropertiesSplitter(); });
    mapAction(UWM_HOVER_CHANGED, [this] { m_panes.hoverChanged(); });
    mapAction(UWM_REFRESH_PANES, [this] { m_panes.refreshLayouts(); });
    mapAction(UWM_SEEK_TO_SEGMENT, [this] { m_parts->selection.seekToSegment(); });
    mapAction(UWM_PREV_SEGMENT, [this] { m_parts->selection.selectPrevSegment(); });
    mapAction(UWM_NEXT_SEGMENT, [this] { m_parts->selection.selectNextSegment(); });
    mapAction(UWM_ZOOM_IN, [this] { m_parts->zoom.zoomIn(); });
    mapAction(UWM_ZOOM_OUT, [this] { m_parts->zoom.zoomOut(); });
    mapAction(UWM_ZOOM_FULL, [this] { m_parts->zoom.zoomFull(); });
    mapAction(UWM_ZOOM_SEGMENT,
              [this] { m_parts->zoom.zoomSegment(m_panes.tracks.getSelectedSegment()); });
    mapAction(UWM_TOGGLE_GRAPH_PANE, [this] { m_panes.toggleGraph(); });
    mapAction(UWM_SHOW_GRAPH_PANE, [this] { m_panes.showGraph(); });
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
    mapAction(UWM_HELP_INDEX, [this] { m_help.showIndex(); });
    mapAction(UWM_SHOW_SHORTCUTS, [this] { m_help.showShortcuts(); });
    // lParam 1: only in a help window already open.
    mapMessage(UWM_SHOW_HELP, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        m_help.showRequested(platform::window::borrowedPayload<const std::string>(wParam),
                             lParam == 1);
        return 0;
    });
}

void COrvenView::mapFileMessages() {
    // The inner lambda copies the member pointer, because this helper and its parameters are gone
    // once the function returns. It runs the command on m_fileCommands, which lives as long as the
    // view.
    const auto map = [this](UINT message, void (CFileCommands::*command)()) {
        mapAction(message, [this, command] { (m_fileCommands.*command)(); });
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

void COrvenView::mapVideoMessages() {
    mapAction(UWM_SEEK_VIDEO, [this] { m_parts->transport.seekVideo(); });
    mapMessage(UWM_GET_VIDEO_INFO, [this](WPARAM wParam, LPARAM) -> LRESULT {
        return m_parts->videoWindow.fillInfo(platform::window::borrowedPayload<CVideoInfo>(wParam));
    });
    mapAction(UWM_VIDEO_WINDOW_SIZED, [this] { m_parts->videoWindow.sized(); });
    mapAction(UWM_VIDEO_WINDOW_PAINT, [this] { m_parts->videoWindow.needsPicture(); });
    mapAction(UWM_PLACE_VIDEO_WINDOW, [this] { m_parts->videoWindow.place(); });
    // Unlike the file commands, a new CVideoCommands is made for each message and dropped after
    // the call, so nothing stored in that object carries over to the next command.
    const auto map = [this](UINT message, void (CVideoCommands::*command)()) {
        mapAction(message, [this, command] { (CVideoCommands(*this).*command)(); });
    };
    map(UWM_DROP_VIDEO, &CVideoCommands::OnDropVideo);
    map(UWM_SET_BACKGROUND_VIDEO, &CVideoCommands::OnSetBackgroundVideo);
    map(UWM_REMOVE_BACKGROUND_VIDEO, &CVideoCommands::OnRemoveBackgroundVideo);
    map(UWM_TOGGLE_VIDEO_WINDOW, &CVideoCommands::OnToggleVideoWindow);
}

void COrvenView::mapKey(UINT command, KeyGuard guard, std::function<void()> action) {
    mapCommand(command, m_keys.guarded(guard, std::move(action)));
}

// File, clipboard, track and segment commands take PlayingOrBusy, except activating all tracks,
// which takes Never. Transport, selection, scrolling, zoom and the fades take Busy, so playback
// alone does not refuse them. A guard belongs to the key only: the window message for the same
// action does not pass through it.
void COrvenView::mapKeys() {
    mapKey(ID_FILE_NEW, KeyGuard::PlayingOrBusy, [this] { m_fileCommands.OnNewSession(); });
    mapKey(ID_FILE_OPEN, KeyGuard::PlayingOrBusy, [this] { m_fileCommands.OnOpenSession(); });
    // Goes straight to the session commands, while UWM_SAVE_SESSION enters through
    // CViewParts::save; a step added there is not run by this key.
    mapKey(ID_FILE_SAVE, KeyGuard::PlayingOrBusy, [this] { m_parts->commands.save(); });
    mapKey(ID_SEGMENT_NAME, KeyGuard::PlayingOrBusy, [this] { m_fileCommands.OnSegmentName(); });
    // The track and segment commands run as their menu items do.
    const auto send = [this](UINT message) {
        // The message number is copied into the returned closure, which stays registered after
        // this helper has ended with mapKeys.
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
    // UWM_EDIT_FADE serves both fades: wParam 0 is the fade in, 1 the fade out.
    mapKey(ID_FADE_IN, KeyGuard::Busy, [this] { sendToView(UWM_EDIT_FADE, 0, 0); });
    mapKey(ID_FADE_OUT, KeyGuard::Busy, [this] { sendToView(UWM_EDIT_FADE, 1, 0); });
    mapKey(ID_PLAY, KeyGuard::Busy, [this] { m_parts->transport.play(); });
    mapKey(ID_PAUSE, KeyGuard::Busy, [this] { m_parts->transport.pause(); });
    mapKey(ID_STOP, KeyGuard::Busy, [this] { m_parts->transport.stop(); });
    mapKey(ID_REWIND, KeyGuard::Busy, [this] { m_parts->transport.rewind(); });
    mapKey(ID_NEXT_SEGMENT, KeyGuard::Busy, [this] { m_parts->selection.selectNextSegment(); });
    mapKey(ID_PREV_SEGMENT, KeyGuard::Busy, [this] { m_parts->selection.selectPrevSegment(); });
    mapKey(ID_SEGMENT_BELOW, KeyGuard::Busy, [this] { m_parts->moveSelectionVertically(true); });
    mapKey(ID_SEGMENT_ABOVE, KeyGuard::Busy, [this] { m_parts->moveSelectionVertically(false); });
    mapKey(ID_ROWS_UP, KeyGuard::Busy, [this] { m_panes.tracks.scrollRows(-1); });
    mapKey(ID_ROWS_DOWN, KeyGuard::Busy, [this] { m_panes.tracks.scrollRows(1); });
    mapKey(ID_SCROLL_LEFT, KeyGuard::Busy, [this] { m_parts->zoom.scrollWindowBy(-1); });
    mapKey(ID_SCROLL_RIGHT, KeyGuard::Busy, [this] { m_parts->zoom.scrollWindowBy(1); });
    mapKey(ID_ZOOM_FULL, KeyGuard::Busy, [this] { m_parts->zoom.zoomFull(); });
    mapKey(ID_ZOOM_IN, KeyGuard::Busy, [this] { m_parts->zoom.zoomIn(); });
    mapKey(ID_ZOOM_OUT, KeyGuard::Busy, [this] { m_parts->zoom.zoomOut(); });
    mapKey(ID_TOGGLE_GRAPH_PANE, KeyGuard::Playing, [this] { m_panes.toggleGraph(); });
    // Never refused, and the focus stays where it is.
    mapCommand(ID_POINT_VALUE, [this] { m_panes.graph.editPointValue(); });
    mapKey(ID_TOGGLE_VIDEO_WINDOW, KeyGuard::Never, send(UWM_TOGGLE_VIDEO_WINDOW));
}

// The member pointer meets m_parts->transport only when the message arrives, which lets the
// constructor map these commands while m_parts is still null.
void COrvenView::mapTransport(UINT message, void (CTransport::*command)()) {
    mapAction(message, [this, command] { (m_parts->transport.*command)(); });
}

// A view that never got a document has no mixer to stop, and mixer() would dereference null, hence
// the test. The members are destroyed after this body, so playback ends while m_parts and the
// panes still exist.
COrvenView::~COrvenView() {
    unmapSoundEditorCommands();
    // The mixer thread posts to this window; it ends before the window does.
    if (GetDocument())
        mixer().stopPlayback();
}

// The cast is unchecked, so the attached document must be a CSessionDocument. Null stays null,
// which the destructor relies on; session() and mixer() dereference the result and need a
// document.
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

// Returning -1 makes the window creation fail. m_parts then stays null, the case OnDestroy and
// stopForStructuralEdit test for.
int COrvenView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The document is dereferenced here, so it must be attached before the window is created. The
    // services, panes, splash and help are members declared ahead of m_parts, so they outlive the
    // parts that are given them.
    m_parts = std::make_unique<CViewParts>(CViewSides{*this, *GetDocument(), *this, *this, *this},
                                           m_services, m_panes, m_splash, m_help);
    // Joined only after m_parts is assigned, so a call back into the view from here finds the
    // parts in place.
    m_parts->join();
    return 0;
}

// Only the base class and the panes are used, not m_parts, so a size message can be served before
// the parts exist.
void COrvenView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    m_panes.resize(cy);
}

void COrvenView::stopForStructuralEdit() {
    if (m_parts)
        m_parts->transport.stopForStructuralEdit();
}

// The parts leave before the base class handles the destruction; if OnCreate failed there are none
// to leave.
void COrvenView::OnDestroy() {
    if (m_parts)
        m_parts->leave();
    CView::OnDestroy();
}

BOOL COrvenView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    m_parts->wheel(nFlags, zDelta);
    return CView::OnMouseWheel(nFlags, zDelta, pt);
}

LRESULT COrvenView::OnSessionChanged(WPARAM, LPARAM) {
    m_parts->selection.sessionChanged();
    return 0;
}

void COrvenView::timesChanged() {
    m_parts->selection.timesChanged();
}

// The framework calls this after the window has been created, so the start-up can count on the
// parts made in OnCreate.
void COrvenView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_parts->startup.begin();
}

void COrvenView::resetPanes() {
    m_parts->resetPanes();
}

// A false from timerFired means the timer was not handled there, and the base class gets it.
void COrvenView::OnTimer(UINT_PTR nIDEvent) {
    if (!m_parts->timerFired(nIDEvent))
        CView::OnTimer(nIDEvent);
}

// Setting a timer under an id already in use replaces it, so repeated starts leave one timer
// running. With no callback given, its ticks arrive as WM_TIMER in OnTimer.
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
    m_parts->transport.stop();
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

// FALSE asks for no background erase, and only the timeline pane is marked for painting.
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

// The poster copies the window handle rather than this, so it touches no view member when the
// mixer thread runs it, and PostMessage does not wait for the handler. The handle is read when the
// poster is made, so the window must exist by then.
MixerErrorPoster COrvenView::mixerErrorPoster() {
    // Only the code goes: the text is built when the post arrives.
    return [hwnd = m_hWnd](const CMixerFailure& failure) {
        ::PostMessage(hwnd, UWM_MIXER_ERROR, static_cast<WPARAM>(failure.code), 0);
    };
}

SaveChangesAnswer COrvenView::askSaveChanges() {
    return askSaveChangesBox();
}

// With no file chooser installed the answer is false and path is left as it was, so the caller
// sees no chosen file.
bool COrvenView::chooseSaveFile(const platform::window::FileChoice& choice, std::string& path) {
    auto& chooser = platform::window::services().fileChooser;
    return chooser && chooser->chooseSave(this, choice, path);
}

void COrvenView::titleChanged(const std::string& title) {
    GetDocument()->SetTitle(title);
    GetDocument()->updateFrameTitle();
}
