#include "shell/ViewTimers.h"

ViewTimer viewTimerOf(UINT_PTR id) {
    switch (id) {
    case kTimerPlayback:
        return ViewTimer::Playback;
    case kTimerStartup:
        return ViewTimer::Startup;
    case kTimerDisplayChange:
        return ViewTimer::DisplayChange;
    default:
        return ViewTimer::Other;
    }
}
