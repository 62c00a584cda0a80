/*
 * Checks which key presses a guard turns away while the session plays or the program is busy. The
 * first test goes through the whole table of guards and states with keyRefused; the second wraps
 * actions with CViewKeys and changes the states between presses.
 */
#include "shell/ViewKeys.h"

#include <gtest/gtest.h>

TEST(ViewKeysTest, EachGuardRefusesOnlyInItsStates) {
    struct Case {
        KeyGuard guard;
        const char* name;
        // Refused when idle, playing, busy, playing and busy.
        bool refused[4];
    };
    const Case cases[] = {
        {KeyGuard::Never, "never", {false, false, false, false}},
        {KeyGuard::Busy, "busy", {false, false, true, true}},
        {KeyGuard::Playing, "playing", {false, true, false, true}},
        {KeyGuard::PlayingOrBusy, "playing or busy", {false, true, true, true}},
    };
    for (const Case& c : cases) {
        for (int state = 0; state < 4; ++state) {
            // Bit 0 is playing and bit 1 is busy, which matches the column order of refused: state
            // 2 is busy alone.
            const bool playing = (state & 1) != 0;
            const bool busy = (state & 2) != 0;
            SCOPED_TRACE(std::string(c.name) + (playing ? " playing" : "") + (busy ? " busy" : ""));
            EXPECT_EQ(keyRefused(c.guard, playing, busy), c.refused[state]);
        }
    }
}

TEST(ViewKeysTest, AGuardedKeyReadsTheStateWhenItIsPressedNotWhenItIsMapped) {
    bool playing = false;
    bool busy = false;
    // The states are passed as functions over the local flags, so a flag changed after guarded()
    // has returned still decides the next press.
    const CViewKeys keys({[&playing] { return playing; }, [&busy] { return busy; }});
    int saves = 0;
    int toggles = 0;
    const auto save = keys.guarded(KeyGuard::PlayingOrBusy, [&saves] { ++saves; });
    const auto toggle = keys.guarded(KeyGuard::Playing, [&toggles] { ++toggles; });
    struct Press {
        bool playing, busy;
        int savesAfter, togglesAfter;
    };
    // The counts are running totals. In the third press only busy is set: save is refused and
    // stays at 1, toggle runs and reaches 2.
    const Press presses[] = {
        {false, false, 1, 1}, {true, false, 1, 1},  {false, true, 1, 2},
        {true, true, 1, 2},   {false, false, 2, 3},
    };
    for (const Press& press : presses) {
        playing = press.playing;
        busy = press.busy;
        save();
        toggle();
        EXPECT_EQ(saves, press.savesAfter) << playing << busy;
        EXPECT_EQ(toggles, press.togglesAfter) << playing << busy;
    }
}
