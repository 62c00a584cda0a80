#include "shell/StartupSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the steps it is asked to take; the checks answer as the case says.
class RecordedStartupSteps : public CStartupSteps {
public:
    bool audioUsable = true;
    bool takesUpdate = false;
    std::vector<std::string> taken;

    bool checkAudioSystem() override {
        taken.push_back("audio");
        return audioUsable;
    }
    void quit() override { taken.push_back("quit"); }
    void holdInput() override { taken.push_back("hold"); }
    void loadPresets() override { taken.push_back("presets"); }
    void takeFocus() override { taken.push_back("focus"); }
    void showSplash() override { taken.push_back("splash"); }
    bool updateTaken() override {
        taken.push_back("update");
        return takesUpdate;
    }
    void hideSplash() override { taken.push_back("unsplash"); }
    void openFirstSession() override { taken.push_back("session"); }
    void showWelcomeHelp() override { taken.push_back("welcome"); }
    void releaseInput() override { taken.push_back("release"); }
};

TEST(StartupSequenceTest, StepsRunInOrderAndAFailedCheckOrATakenUpdateEndsThem) {
    struct Case {
        const char* name;
        bool finish; // the timer's half, else the first update's
        bool audioUsable, takesUpdate;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"begin", false, true, false, {"audio", "hold", "presets", "focus"}},
        {"unusable audio", false, false, false, {"audio", "quit"}},
        {"finish",
         true,
         true,
         false,
         {"splash", "update", "unsplash", "session", "welcome", "release"}},
        // The window closes for the update: the splash stays until it is gone.
        {"update taken", true, true, true, {"splash", "update"}},
    };
    for (const Case& c : cases) {
        RecordedStartupSteps steps;
        steps.audioUsable = c.audioUsable;
        steps.takesUpdate = c.takesUpdate;
        if (c.finish)
            finishStartup(steps);
        else
            beginStartup(steps);
        EXPECT_EQ(steps.taken, c.expected) << c.name;
    }
}

} // namespace
