#pragma once

// The steps of the program's start, in the order that the sequence below takes them.
class CStartupSteps {
public:
    virtual ~CStartupSteps() = default;

    // The audio library's versions and the playback device; false when the program
    // cannot run.
    virtual bool checkAudioSystem() = 0;
    virtual void quit() = 0;
    // The view takes no input until the start ends, which a timer begins.
    virtual void holdInput() = 0;
    virtual void loadPresets() = 0;
    virtual void takeFocus() = 0;

    virtual void showSplash() = 0;
    // True when the user took an update and the program closes.
    virtual bool updateTaken() = 0;
    virtual void hideSplash() = 0;
    virtual void openFirstSession() = 0;
    virtual void showWelcomeHelp() = 0;
    virtual void releaseInput() = 0;
};

// When the view first shows its document: the checks that may end the program, then the
// wait for the start-up timer.
void beginStartup(CStartupSteps& steps);
// On the start-up timer: the splash while the update check runs, then the first session.
void finishStartup(CStartupSteps& steps);
