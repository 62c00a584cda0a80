/*
 * Takes the first monitor whose primary flag fits the option and derives from it the window's
 * frame and rectangle.
 */
#include "shell/VideoWindowPlace.h"

CVideoWindowPlace placeVideoWindow(const std::vector<platform::window::MonitorInfo>& monitors,
                                   int videoMonitor, const CRect& savedRect) {
    const bool wantPrimary = videoMonitor == 0;
    const platform::window::MonitorInfo* chosen = nullptr;
    for (const auto& monitor : monitors) {
        if (monitor.primary == wantPrimary) {
            chosen = &monitor;
            break;
        }
    }
    // With option 1 and only a primary monitor the search finds nothing, so that monitor is taken
    // here and the window stays framed at savedRect.
    if (chosen == nullptr && !monitors.empty())
        chosen = &monitors.front();
    CVideoWindowPlace place;
    if (wantPrimary || chosen == nullptr || chosen->primary) {
        place.rect = savedRect;
        return place;
    }
    place.framed = false;
    place.rect = chosen->workArea;
    return place;
}
