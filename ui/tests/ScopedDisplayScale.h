#pragma once

#include "ui/Theme.h"

namespace uitest {

// The display scale for one test; windows take their sizes from it when they are created,
// and the next test starts at 1 again.
struct ScopedDisplayScale {
    explicit ScopedDisplayScale(double scale) { g_dpiScale = scale; }
    ~ScopedDisplayScale() { g_dpiScale = 1.0; }
    ScopedDisplayScale(const ScopedDisplayScale&) = delete;
    ScopedDisplayScale& operator=(const ScopedDisplayScale&) = delete;
};

} // namespace uitest
