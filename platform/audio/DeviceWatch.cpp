#include "platform/audio/DeviceWatch.h"

#include "platform/audio/PulseClient.h"

#include <cstdint>

namespace platform::audio {

// A context of its own on the shared main loop, so that its subscription leaves the
// shared context's callbacks alone.
struct DeviceWatch::Context {
    pa_context* context = nullptr;
    std::function<void()> onDevicesChanged;
};

namespace {

void onEvent(pa_context*, pa_subscription_event_type_t event, std::uint32_t, void* userdata) {
    const unsigned facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // Volume and state changes come as "change" events; only arrivals and removals count.
    if ((facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE) &&
        (type == PA_SUBSCRIPTION_EVENT_NEW || type == PA_SUBSCRIPTION_EVENT_REMOVE))
        static_cast<DeviceWatch::Context*>(userdata)->onDevicesChanged();
}

void onState(pa_context* context, void* userdata) {
    if (pa_context_get_state(context) != PA_CONTEXT_READY)
        return;
    pa_context_set_subscribe_callback(context, onEvent, userdata);
    if (pa_operation* operation =
            pa_context_subscribe(context,
                                 static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                                     PA_SUBSCRIPTION_MASK_SOURCE),
                                 nullptr, nullptr))
        pa_operation_unref(operation);
}

} // namespace

std::unique_ptr<DeviceWatch> DeviceWatch::start(std::function<void()> onDevicesChanged) {
    auto client = detail::PulseClient::connect();
    if (!client)
        return nullptr;
    std::unique_ptr<DeviceWatch> watch(new DeviceWatch());
    watch->client_ = client;
    watch->context_ = std::make_unique<Context>();
    watch->context_->onDevicesChanged = std::move(onDevicesChanged);
    bool connecting = false;
    {
        detail::PulseClient::Lock lock(*client);
        pa_context* context =
            pa_context_new(pa_threaded_mainloop_get_api(client->loop()), "ORVEN Studio devices");
        if (context) {
            watch->context_->context = context;
            // Connecting goes on in the background; the subscription starts once ready.
            pa_context_set_state_callback(context, onState, watch->context_.get());
            connecting = pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        }
    }
    return connecting ? std::move(watch) : nullptr;
}

DeviceWatch::~DeviceWatch() {
    if (!context_ || !context_->context)
        return;
    detail::PulseClient::Lock lock(*client_);
    pa_context_set_state_callback(context_->context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_->context, nullptr, nullptr);
    pa_context_disconnect(context_->context);
    pa_context_unref(context_->context);
}

} // namespace platform::audio
