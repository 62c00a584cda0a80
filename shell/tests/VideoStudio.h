#pragma once

#include "Studio.h"

// The view on the test host with a background video of the test's choice.
template <typename Video> struct VideoStudioOf {
    Video video;
    Studio studio{true, services()};
    CViewServices services() {
        CViewServices s;
        s.video = &video;
        return s;
    }
};
