/*
 * Keeps the one output of the process and answers queries about the sound server's devices.
 * initOutput() resolves a device index to a target, which currentOutput() then copies out to other
 * audio code; a target without a client means the null device. Device queries fetch a list from
 * the server each time, unless a DeviceListScope on the calling thread holds one to reuse. The
 * output is guarded by a mutex, while the listing needs none because its pointer is thread-local.
 */
#include "platform/audio/AudioDevices.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/OutputState.h"
#include "platform/audio/PlaybackStream.h"
#include "platform/audio/PulseClient.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::audio {

namespace {

// Latency asked of the server for playback streams.
constexpr unsigned kPulseLatencyMs = 80;

// The mutex guards both other members. An empty info means that no output is initialised, which
// differs from an initialised null output.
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

// The server's devices in its order, with the default flagged; false when it did not answer.
bool listDevices(bool sinks, std::vector<DeviceInfo>& out) {
    // Each listing makes its own connection. The names of the default devices are required too: if
    // they cannot be had, the call fails and leaves the caller's list untouched.
    auto client = detail::PulseClient::connect();
    std::vector<detail::PulseDevice> devices;
    std::string sink, source;
    if (!client || !(sinks ? client->listSinks(devices) : client->listSources(devices)) ||
        !client->defaultDevices(sink, source))
        return false;
    const std::string& fallback = sinks ? sink : source;
    out.clear();
    for (const auto& device : devices)
        out.push_back({device.description.empty() ? device.name : device.description, device.name,
                       device.name == fallback, true});
    return true;
}

} // namespace

// An unset list has not been fetched yet; an empty one is an answer, the server having no such
// devices. Sinks and sources are fetched separately, on first use.
struct DeviceListScope::Listing {
    std::optional<std::vector<DeviceInfo>> sinks;
    std::optional<std::vector<DeviceInfo>> sources;
};

namespace {

// Points to the listing of the innermost scope on this thread, which owns it.
thread_local DeviceListScope::Listing* currentListing = nullptr;

// Device `position` of the sinks or the sources, from the scope's listing when there is one.
bool deviceAt(bool sinks, std::size_t position, DeviceInfo& out) {
    std::vector<DeviceInfo> fresh;
    const std::vector<DeviceInfo>* devices = &fresh;
    if (currentListing) {
        auto& kept = sinks ? currentListing->sinks : currentListing->sources;
        if (!kept) {
            // A failed listing is not kept, so the next query in the same scope asks the server
            // again.
            if (!listDevices(sinks, fresh))
                return false;
            kept = std::move(fresh);
        }
        devices = &*kept;
    } else if (!listDevices(sinks, fresh)) {
        return false;
    }
    if (position >= devices->size())
        return false;
    out = (*devices)[position];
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
    // Held during the server queries as well, so other users of the output wait until the new one
    // is complete.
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
            // Index 1 is the first sink, sinks[0]. For -1 the name stays empty, which leaves the
            // choice to the server.
            target.sink = device > 0 ? sinks[device - 1].name : std::string();
            target.latencyMs = kPulseLatencyMs;
        }
    }
    // True for device 0 and after either failure above, since only the successful branch sets a
    // client.
    info.isNull = !target.client;
    info.backend = info.isNull ? "null" : "pulse";
    info.latencyMs = target.latencyMs;
    // Stored even on failure, so getOutputInfo() then succeeds and reports the null device
    // together with the index asked for.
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
    // Entry 0 is made up here, so index 1 is position 0 on the server. Negative indexes are
    // refused before the cast, which would turn them into huge positions.
    return index > 0 && deviceAt(true, static_cast<std::size_t>(index - 1), out);
}

bool getInputDeviceInfo(int index, DeviceInfo& out) {
    return index >= 0 && deviceAt(false, static_cast<std::size_t>(index), out);
}

// Remembers the enclosing scope's listing so that the destructor can restore it. Nested scopes
// must therefore end in reverse order, on the thread that created them; an inner one starts with
// an empty listing.
DeviceListScope::DeviceListScope() : listing_(std::make_unique<Listing>()), outer_(currentListing) {
    currentListing = listing_.get();
}

DeviceListScope::~DeviceListScope() {
    currentListing = outer_;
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
