#pragma once

#include <memory>
#include <string>

namespace platform::audio::detail {

class PulseClient;

// Where new playback streams go: a server sink (empty name for the default) or, without a
// client, the null device.
struct OutputTarget {
    std::shared_ptr<PulseClient> client;
    std::string sink;
    unsigned latencyMs = 0;
};

bool currentOutput(OutputTarget& out);

} // namespace platform::audio::detail
