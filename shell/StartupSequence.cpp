#include "shell/StartupSequence.h"

void beginStartup(CStartupSteps& steps) {
    if (!steps.checkAudioSystem()) {
        steps.quit();
        return;
    }
    steps.holdInput();
    steps.loadPresets();
    steps.takeFocus();
}

void finishStartup(CStartupSteps& steps) {
    steps.showSplash();
    if (steps.updateTaken())
        return;
    steps.hideSplash();
    steps.openFirstSession();
    steps.showWelcomeHelp();
    steps.releaseInput();
}
