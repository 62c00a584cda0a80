#pragma once

#include <cstdint>

struct CMusicNote {
    std::int32_t pitch = -1;
    double length = 0.0; // beats
    double reserved1 = 0.0;
    double reserved2 = 0.0;
};
