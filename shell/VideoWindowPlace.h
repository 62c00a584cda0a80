#pragma once

#include "platform/window/Services.h"

#include <vector>

// Where the video window goes for the monitor option (0 primary, else a second monitor):
// framed at its own rectangle on the primary monitor, or frameless over the chosen
// monitor's work area.
struct CVideoWindowPlace {
    bool framed = true;
    CRect rect;
};

CVideoWindowPlace placeVideoWindow(const std::vector<platform::window::MonitorInfo>& monitors,
                                   int videoMonitor, const CRect& savedRect);
