#include "shell/OrvenView.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/engine/AudioMixer.h"
#include "core/model/TrackTypes.h"
#include "platform/audio/AudioDevices.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"
#include "shell/AudioVersionCheck.h"
#include "shell/SessionDocument.h"
#include "shell/UpdateCheck.h"
#include "shell/UsageLine.h"
#include "shell/UserMessages.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {

constexpr const char* kReinstallDetails =
    "Please re-install the software. If you still get this error message, please contact "
    "us.\n\nThe program will close now.";
constexpr const char* kSessionFilter = "ORVEN Session Files (*.orv)";

} // namespace

COrvenView::COrvenView(CViewServices services) : m_services(services) {
    mapMessage(UWM_PLAY, &COrvenView::OnPlay);
    mapMessage(UWM_PAUSE, &COrvenView::OnPause);
    mapMessage(UWM_STOP, &COrvenView::OnStop);
    mapMessage(UWM_REPLAY, &COrvenView::OnReplay);
    mapMessage(UWM_REWIND, &COrvenView::OnRewind);
    mapMessage(UWM_STEP_BACK, &COrvenView::OnStepBack);
    mapMessage(UWM_STEP_FORWARD, &COrvenView::OnStepForward);
    mapMessage(UWM_SEEK_VIDEO, &COrvenView::OnSeekVideo);
    mapMessage(UWM_MIXER_ERROR, &COrvenView::OnMixerError);
    mapMessage(UWM_TRACK_FLAGS_CHANGED, &COrvenView::OnTrackFlagsChanged);
    mapMessage(UWM_LOG_EVENT, &COrvenView::OnLogEvent);
    mapMessage(UWM_SAVE_SESSION, &COrvenView::OnSaveSession);
    mapMessage(UWM_SAVE_SESSION_AS, &COrvenView::OnSaveSessionAs);
    mapMessage(WM_DISPLAYCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
        SetTimer(kTimerDisplayChange, kDisplayChangeTimerMs, nullptr);
        return 0;
    });
}

COrvenView::~COrvenView() {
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

int COrvenView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CDocumentUi ui;
    ui.showMessage = [this](const std::string& caption, const std::string& text,
                            const std::string& details) {
        uiMessageBox(caption, text, details, exclamation, UiMessageOk);
    };
    ui.resetViews = [this] { resetPanes(); };
    session().setUserInterface(std::move(ui));
    return 0;
}

void COrvenView::OnDestroy() {
    stopAll();
    // The document outlives this window: it no longer reaches it.
    session().setUserInterface({});
    CView::OnDestroy();
}

void COrvenView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kUiDarkFace.toColorRef());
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
    if (m_services.updateCheck && m_services.updateCheck->checkForUpdates(true)) {
        std::string line = "New version is available - restarting the program.";
        SendMessage(UWM_LOG_EVENT, reinterpret_cast<WPARAM>(&line));
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_CLOSE);
        return;
    }
    m_splash.hide();
    COrvenDoc& doc = session();
    doc.showPlayhead = true;
    doc.startupDone = true;
    GetDocument()->OnNewDocument();
    showWelcomeHelp();
    EnableWindow(TRUE);
}

void COrvenView::showWelcomeHelp() {
    // The welcome page needs the help window; "MsgHelp" stays unset until it can be shown.
}

void COrvenView::resetPanes() {
    Invalidate();
}

void COrvenView::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case kTimerPlayback:
        refreshPlayback();
        break;
    case kTimerStartup:
        runStartup();
        break;
    case kTimerDisplayChange:
        KillTimer(kTimerDisplayChange);
        break;
    default:
        CView::OnTimer(nIDEvent);
    }
}

bool COrvenView::checkSessionNotEmpty() {
    if (!session().isSessionEmpty())
        return false;
    uiMessageBox("Session", "The session is empty.", "Please add segments to this session.",
                 exclamation, UiMessageOk);
    return true;
}

LRESULT COrvenView::OnPlay(WPARAM, LPARAM) {
    if (checkSessionNotEmpty())
        return 0;
    COrvenDoc& doc = session();
    if (doc.isPlaying)
        stopPlayback();
    const double start = doc.isPaused ? doc.pausePosition : doc.cursorPosition;
    doc.isPaused = false;

    CMixerStartParams params;
    params.tracks = &doc.tracks;
    params.sampleRate = static_cast<unsigned>(doc.audioOptions.getSampleRate());
    params.sessionLength = static_cast<unsigned>(std::max(doc.length, 0));
    params.startFraction = start;
    params.brainwaves = &doc.brainwaveStepper;
    params.bilateral = &doc.bilateralStepper;
    params.masterCurve = &doc.masterCurve;
    // The layer frees the text when the view is gone before the post arrives.
    params.errorWindow = [hwnd = m_hWnd](std::unique_ptr<std::string> text) {
        platform::window::postOwned(hwnd, UWM_MIXER_ERROR, std::move(text));
    };
    if (!mixer().startPlayback(params))
        return 0;
    doc.isPlaying = true;
    SetTimer(kTimerPlayback, kPlaybackTimerMs, nullptr);
    Invalidate();
    return 0;
}

void COrvenView::stopPlayback() {
    KillTimer(kTimerPlayback);
    COrvenDoc& doc = session();
    if (doc.isPlaying) {
        doc.isPlaying = false;
        mixer().stopPlayback();
        Invalidate();
    }
}

LRESULT COrvenView::OnStop(WPARAM, LPARAM) {
    session().isPaused = false;
    stopPlayback();
    Invalidate();
    return 0;
}

LRESULT COrvenView::OnPause(WPARAM, LPARAM) {
    COrvenDoc& doc = session();
    if (!doc.isPlaying)
        return 0;
    doc.isPaused = true;
    doc.pausePosition = doc.length > 0 ? mixer().getPlaybackPosition() / doc.length : 0.0;
    stopPlayback();
    Invalidate();
    return 0;
}

LRESULT COrvenView::OnReplay(WPARAM, LPARAM) {
    COrvenDoc& doc = session();
    if (doc.isPaused || doc.isPlaying) {
        OnPlay(0, 0);
        doc.isPaused = false;
        Invalidate();
    }
    return 0;
}

LRESULT COrvenView::OnRewind(WPARAM, LPARAM) {
    COrvenDoc& doc = session();
    doc.cursorPosition = 0.0;
    if (doc.cursorPosition < doc.viewStart || doc.cursorPosition > doc.viewEnd)
        doc.cursorPosition = doc.viewStart;
    doc.isPaused = false;
    if (doc.isPlaying)
        OnPlay(0, 0);
    Invalidate();
    return 0;
}

void COrvenView::moveCursorBy(int direction) {
    COrvenDoc& doc = session();
    // One second per step; a background video steps by its frames once it plays here.
    const double step = direction;
    if (doc.length > 0)
        doc.cursorPosition += step / doc.length;
    doc.cursorPosition =
        direction < 0 ? std::max(doc.cursorPosition, 0.0) : std::min(doc.cursorPosition, 1.0);
    Invalidate();
}

LRESULT COrvenView::OnStepBack(WPARAM, LPARAM) {
    moveCursorBy(-1);
    return 0;
}

LRESULT COrvenView::OnStepForward(WPARAM, LPARAM) {
    moveCursorBy(1);
    return 0;
}

LRESULT COrvenView::OnSeekVideo(WPARAM, LPARAM) {
    // The background-video player seeks here once it is part of the program.
    return 0;
}

LRESULT COrvenView::OnMixerError(WPARAM wParam, LPARAM) {
    std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(wParam));
    if (!text)
        return 0;
    session().isPaused = false;
    stopPlayback();
    Invalidate();
    uiMessageBox(kAudioMixerCaption, *text, {}, exclamation, UiMessageOk);
    return 0;
}

LRESULT COrvenView::OnTrackFlagsChanged(WPARAM, LPARAM) {
    Invalidate();
    if (mixer().isRunning())
        mixer().updateLaneStates(session().tracks);
    return 0;
}

LRESULT COrvenView::OnLogEvent(WPARAM wParam, LPARAM) {
    if (const auto* text = reinterpret_cast<const std::string*>(wParam))
        logEvent(*text);
    return 0;
}

void COrvenView::logEvent(const std::string& text) {
    writeUsageLine(m_services.usageLog, text);
}

bool COrvenView::isPositionOutsideWindow() const {
    const COrvenDoc& doc = session();
    if (doc.length <= 0)
        return false;
    const double p = mixer().getPlaybackPosition() / doc.length;
    return doc.viewStart > p || p > doc.viewEnd;
}

void COrvenView::refreshPlayback() {
    COrvenDoc& doc = session();
    if (!mixer().isRunning() || isPositionOutsideWindow()) {
        doc.isPaused = false;
        stopPlayback();
        Invalidate();
        return;
    }
    const double load = m_services.playbackLoad ? m_services.playbackLoad() : mixer().getCpuLoad();
    if (load >= 1.0) {
        OnStop(0, 0);
        uiMessageBox("Playback Overload", "Playback load 100%.",
                     "The session is too complex for your computer to play it in "
                     "real-time.\n\nFor better playback performance, please select a lower "
                     "quality setting (sample rate) in the Options window from the top "
                     "toolbar.",
                     exclamation, UiMessageOk);
        return;
    }
    Invalidate();
}

void COrvenView::getSessionClock(std::uint64_t& tickMs, std::uint64_t& positionMs) const {
    using namespace std::chrono;
    tickMs = static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    const COrvenDoc& doc = session();
    const double seconds =
        doc.isPlaying ? mixer().getPlaybackPosition()
                      : doc.length * (doc.isPaused ? doc.pausePosition : doc.cursorPosition);
    positionMs = static_cast<std::uint64_t>(std::max(seconds, 0.0) * 1000.0);
}

void COrvenView::stopAll() {
    session().isPaused = false;
    stopPlayback();
    Invalidate();
}

bool COrvenView::confirmSaveModified() {
    if (!session().isSessionModified())
        return true;
    switch (uiMessageBox("Session", "The session was modified. Do you want to save the changes?",
                         {}, question, UiMessageYes | UiMessageNo | UiMessageCancel)) {
    case UiMessageYes:
        OnSaveSession(0, 0);
        // A save that failed or was cancelled must not let the changes go.
        return !session().isSessionModified();
    case UiMessageNo:
        return true;
    default:
        return false;
    }
}

LRESULT COrvenView::OnSaveSession(WPARAM, LPARAM) {
    COrvenDoc& doc = session();
    if (doc.getTitle() == kUntitledTitle)
        return OnSaveSessionAs(0, 0);
    const std::string path = readFolderSetting("FolderSessions") + "/" + doc.getTitle();
    doc.setPathName(path);
    doc.ensureSessionExtension();
    if (doc.OnSaveDocument(doc.getPathName()))
        doc.clearModified();
    return 0;
}

LRESULT COrvenView::OnSaveSessionAs(WPARAM, LPARAM) {
    auto& chooser = platform::window::services().fileChooser;
    if (!chooser)
        return 0;
    COrvenDoc& doc = session();
    platform::window::FileChoice choice;
    choice.initialFolder = readFolderSetting("FolderSessions");
    choice.initialName = doc.getTitle();
    choice.filters = {{kSessionFilter, {"*.orv"}}};
    std::string path;
    if (!chooser->chooseSave(this, choice, path))
        return 0;
    const std::filesystem::path chosen(path);
    regWriteString(RegHive::CurrentUser, "FolderSessions", chosen.parent_path().string());
    doc.setPathName(path);
    doc.ensureSessionExtension();
    if (doc.OnSaveDocument(doc.getPathName())) {
        doc.setTitle(chosen.stem().string());
        GetDocument()->SetTitle(doc.getTitle());
        doc.clearModified();
    }
    return 0;
}
