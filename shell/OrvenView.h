#pragma once

#include "platform/audio/AudioVersion.h"
#include "platform/window/DocView.h"
#include "shell/SessionCommands.h"
#include "shell/SplashWindow.h"
#include "shell/Transport.h"
#include "ui/AppView.h"

#include <functional>
#include <memory>
#include <string>

class COrvenDoc;
class CAudioMixer;
class CSessionDocument;
class CUpdateCheck;
class CUsageLog;

inline constexpr UINT_PTR kTimerPlayback = 3;
inline constexpr UINT_PTR kTimerStartup = 7;
inline constexpr UINT_PTR kTimerDisplayChange = 9;
inline constexpr UINT kPlaybackTimerMs = 100;
inline constexpr UINT kDisplayChangeTimerMs = 1000;

// What the view reaches outside the window tree. Without a log nothing is logged, without
// an update check no update is looked for; without the last two the view reads the audio
// layer's versions and the mixer's processor load itself.
struct CViewServices {
    CUsageLog* usageLog = nullptr;
    CUpdateCheck* updateCheck = nullptr;
    std::function<platform::audio::AudioVersions()> audioVersions;
    std::function<double()> playbackLoad;
};

// The main view: routes the program's window messages to the transport and the session
// commands, runs the start-up, and owns the window side of both. The panes it will own
// lay themselves out in its client area.
class COrvenView : public CView,
                   public CAppView,
                   private CTransportDisplay,
                   private CSessionCommandsUi {
public:
    explicit COrvenView(CViewServices services = {});
    ~COrvenView() override;

    CSessionDocument* GetDocument() const;
    COrvenDoc& session() const;
    CAudioMixer& mixer() const;
    CTransport& transport() { return *m_transport; }
    CSessionCommands& commands() { return *m_commands; }
    // Before the session's structure changes; nothing to stop before the window exists.
    void stopForStructuralEdit();

    LRESULT sendToView(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnInitialUpdate() override;
    bool checkAudioSystem();
    void runStartup();
    // The update check at start-up or from the menu; true when the program closes for an
    // update that was taken.
    bool checkForUpdates(bool atStartup);
    void showWelcomeHelp();
    void resetPanes();

    const CSplashWindow& splash() const { return m_splash; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDraw(CDC* pDC) override;

private:
    void mapTransport(UINT message, void (CTransport::*command)());
    void logEvent(const std::string& text);

    void startRefreshTimer() override;
    void stopRefreshTimer() override;
    void repaint() override;
    void repaintTimePanes() override;
    void showWarning(const std::string& title, const std::string& text,
                     const std::string& details) override;
    MixerErrorPoster mixerErrorPoster() override;

    SaveChangesAnswer askSaveChanges() override;
    bool chooseSaveFile(const platform::window::FileChoice& choice, std::string& path) override;
    void titleChanged(const std::string& title) override;

    CViewServices m_services;
    CSplashWindow m_splash;
    std::unique_ptr<CTransport> m_transport;
    std::unique_ptr<CSessionCommands> m_commands;
};
