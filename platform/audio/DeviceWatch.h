#pragma once

#include <functional>
#include <memory>

namespace platform::audio {

namespace detail {
class PulseClient;
}

// Tells when the sound server gains or loses a sink or a source. The call comes on the
// server's thread; it should only hand the news over (post a message) and return.
class DeviceWatch {
public:
    // Null when no server can be reached.
    static std::unique_ptr<DeviceWatch> start(std::function<void()> onDevicesChanged);
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    struct Context;

private:
    DeviceWatch() = default;

    std::shared_ptr<detail::PulseClient> client_;
    std::unique_ptr<Context> context_;
};

} // namespace platform::audio
