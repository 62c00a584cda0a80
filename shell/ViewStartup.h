#pragma once

#include "platform/audio/AudioVersion.h"
#include "platform/window/WinTypes.h"
#include "shell/StartupSequence.h"
#include "shell/ViewTimers.h"

#include <functional>

class CSessionDocument;
class CSplashWindow;
class CViewUpdateCheck;
class CWnd;

// The main view's start: its window, session, splash and update check taking the steps of
// the start-up sequence.
class CViewStartup : private CStartupSteps {
public:
    struct Parts {
        CWnd& view;
        CSessionDocument& document;
        CSplashWindow& splash;
        CViewUpdateCheck& updates;
        // The audio layer's versions; its own when not set.
        std::function<platform::audio::AudioVersions()> audioVersions;
        std::function<void()> showWelcomeHelp;
    };
    explicit CViewStartup(Parts parts);

    // When the view first shows its document.
    void begin();
    // On the start-up timer.
    void finish();

private:
    bool checkAudioSystem() override;
    void quit() override;
    void holdInput() override;
    void loadPresets() override;
    void takeFocus() override;
    void showSplash() override;
    bool updateTaken() override;
    void hideSplash() override;
    void openFirstSession() override;
    void showWelcomeHelp() override;
    void releaseInput() override;

    Parts m_parts;
};
