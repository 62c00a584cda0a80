#include "shell/OrvenView.h"

#include "core/engine/AudioMixer.h"
#include "core/model/TrackTypes.h"
#include "platform/audio/AudioDevices.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"
#include "shell/AudioVersionCheck.h"
#include "shell/SoundEditorCommands.h"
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

COrvenView::COrvenView(CViewServices services) : m_services(std::move(services)) {
    mapTransport(UWM_PLAY, &CTransport::play);
    mapTransport(UWM_PAUSE, &CTransport::pause);
    mapTransport(UWM_STOP, &CTransport::stop);
    mapTransport(UWM_REPLAY, &CTransport::replay);
    mapTransport(UWM_REWIND, &CTransport::rewind);
    mapTransport(UWM_TRACK_FLAGS_CHANGED, &CTransport::trackFlagsChanged);
    mapSoundEditorCommands(*this);
    mapMessage(UWM_STEP_BACK, [this](WPARAM, LPARAM) -> LRESULT {
        m_transport->step(-1);
        return 0;
    });
    mapMessage(UWM_STEP_FORWARD, [this](WPARAM, LPARAM) -> LRESULT {
        m_transport->step(1);
        return 0;
    });
    mapMessage(UWM_MIXER_ERROR, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_transport->mixerError(
            std::unique_ptr<std::string>(reinterpret_cast<std::string*>(wParam)));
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
        if (const auto* text = reinterpret_cast<const std::string*>(wParam))
            logEvent(*text);
        return 0;
    });
    mapMessage(WM_DISPLAYCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
        SetTimer(kTimerDisplayChange, kDisplayChangeTimerMs, nullptr);
        return 0;
    });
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
    m_transport = std::make_unique<CTransport>(
        session(), mixer(), static_cast<CTransportDisplay&>(*this), std::move(clock));
    m_commands =
        std::make_unique<CSessionCommands>(session(), static_cast<CSessionCommandsUi&>(*this));
    CDocumentUi ui;
    ui.showMessage = [](const std::string& caption, const std::string& text,
                        const std::string& details) {
        uiMessageBox(caption, text, details, exclamation, UiMessageOk);
    };
    ui.resetViews = [this] { resetPanes(); };
    session().setUserInterface(std::move(ui));
    return 0;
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
        logEvent("New version is available - restarting the program.");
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
        m_transport->refresh();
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
    Invalidate();
}

void COrvenView::repaintTimePanes() {
    // The time panes are children of the view once they land; until then the view is all.
    Invalidate();
}

void COrvenView::showWarning(const std::string& title, const std::string& text,
                             const std::string& details) {
    uiMessageBox(title, text, details, exclamation, UiMessageOk);
}

MixerErrorPoster COrvenView::mixerErrorPoster() {
    // The layer frees the text when the view is gone before the post arrives.
    return [hwnd = m_hWnd](std::unique_ptr<std::string> text) {
        platform::window::postOwned(hwnd, UWM_MIXER_ERROR, std::move(text));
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
