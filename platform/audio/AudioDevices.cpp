#include "platform/audio/AudioDevices.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/OutputState.h"
#include "platform/audio/PlaybackStream.h"
#include "platform/audio/PulseClient.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace platform::audio {

namespace {

// Latency asked of the server for playback streams.
constexpr unsigned kPulseLatencyMs = 80;

struct OutputState {
    std::mutex mutex;
    std::optional<OutputInfo> info;
    detail::OutputTarget target;
};

OutputState& output() {
    static OutputState state;
    return state;
}

std::atomic<NullPacing> nullPacing{NullPacing::RealTime};

bool fillDeviceInfo(const std::vector<detail::PulseDevice>& devices, const std::string& fallback,
                    std::size_t position, DeviceInfo& out) {
    if (position >= devices.size())
        return false;
    out.name = devices[position].description.empty() ? devices[position].name
                                                     : devices[position].description;
    out.id = devices[position].name;
    out.isDefault = devices[position].name == fallback;
    out.isEnabled = true;
    return true;
}

} // namespace

namespace detail {
bool currentOutput(OutputTarget& out) {
    std::lock_guard guard(output().mutex);
    if (!output().info)
        return false;
    out = output().target;
    return true;
}
} // namespace detail

bool initOutput(int device, unsigned rate) {
    OutputState& state = output();
    std::lock_guard guard(state.mutex);
    OutputInfo info;
    info.device = device;
    info.rate = rate;
    detail::OutputTarget target;
    bool ok = true;
    if (device != 0) {
        auto client = detail::PulseClient::connect();
        std::vector<detail::PulseDevice> sinks;
        if (!client || !client->listSinks(sinks)) {
            setLastError(AudioError::Driver);
            ok = false;
        } else if (device > static_cast<int>(sinks.size()) || device < -1) {
            setLastError(AudioError::Device);
            ok = false;
        } else {
            target.client = client;
            target.sink = device > 0 ? sinks[device - 1].name : std::string();
            target.latencyMs = kPulseLatencyMs;
        }
    }
    info.isNull = !target.client;
    info.backend = info.isNull ? "null" : "pulse";
    info.latencyMs = target.latencyMs;
    state.info = info;
    state.target = target;
    if (ok)
        setLastError(AudioError::Ok);
    return ok;
}

void freeOutput() {
    std::lock_guard guard(output().mutex);
    output().info.reset();
    output().target = {};
}

bool getOutputInfo(OutputInfo& out) {
    std::lock_guard guard(output().mutex);
    if (!output().info)
        return false;
    out = *output().info;
    return true;
}

bool getOutputDeviceInfo(int index, DeviceInfo& out) {
    if (index == 0) {
        out = {"No sound", "", false, true};
        return true;
    }
    auto client = detail::PulseClient::connect();
    std::vector<detail::PulseDevice> sinks;
    std::string sink, source;
    if (index < 0 || !client || !client->listSinks(sinks) || !client->defaultDevices(sink, source))
        return false;
    return fillDeviceInfo(sinks, sink, static_cast<std::size_t>(index - 1), out);
}

bool getInputDeviceInfo(int index, DeviceInfo& out) {
    auto client = detail::PulseClient::connect();
    std::vector<detail::PulseDevice> sources;
    std::string sink, source;
    if (index < 0 || !client || !client->listSources(sources) ||
        !client->defaultDevices(sink, source))
        return false;
    return fillDeviceInfo(sources, source, static_cast<std::size_t>(index), out);
}

void setNullPacing(NullPacing pacing) {
    nullPacing.store(pacing);
}

NullPacing getNullPacing() {
    return nullPacing.load();
}

double getCpuLoad() {
    return detail::totalStreamLoad();
}

} // namespace platform::audio
