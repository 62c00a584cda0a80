/*
 * A table of timer ids is run through viewTimerOf: the view's three own ids must give their own
 * ViewTimer values, and other ids, from 0 to the largest UINT_PTR, must give Other.
 */
#include "shell/ViewTimers.h"

#include <gtest/gtest.h>

TEST(ViewTimersTest, TheViewsTimersAreToldApartAndOthersGoToTheDefault) {
    struct Case {
        UINT_PTR id;
        ViewTimer timer;
    };
    const Case cases[] = {
        {kTimerPlayback, ViewTimer::Playback},
        {kTimerStartup, ViewTimer::Startup},
        {kTimerDisplayChange, ViewTimer::DisplayChange},
        {0, ViewTimer::Other},
        {kTimerPlayback + 1, ViewTimer::Other},
        {kTimerDisplayChange + 1, ViewTimer::Other},
        {static_cast<UINT_PTR>(-1), ViewTimer::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(viewTimerOf(c.id), c.timer);
    }
}
