/*
 * Keeps the process's connection to the PulseAudio server and turns its asynchronous requests into
 * blocking calls. A request is sent with the main-loop lock held; its callback, on the loop
 * thread, stores the answer in a struct on the caller's stack and signals the loop, and waitFor
 * sleeps until the operation has ended. connect hands out one shared client and replaces it once
 * it is no longer ready.
 */
#include "platform/audio/PulseClient.h"

#include <mutex>

namespace platform::audio::detail {

namespace {

std::mutex& connectMutex() {
    static std::mutex mutex;
    return mutex;
}

// Besides start, this wakes threads in waitFor, which is how a lost connection ends a pending
// request.
void onContextState(pa_context*, void* userdata) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

struct DeviceListRequest {
    pa_threaded_mainloop* loop;
    std::vector<PulseDevice>* out;
};

// Called once per device with eol at zero, then a last time with eol nonzero, on success or error;
// that last call wakes the waiting thread.
template <typename Info>
void collectDevice(pa_context*, const Info* info, int eol, void* userdata) {
    auto* request = static_cast<DeviceListRequest*>(userdata);
    if (eol == 0 && info != nullptr) {
        request->out->push_back(
            {info->name ? info->name : "", info->description ? info->description : ""});
    }
    if (eol != 0)
        pa_threaded_mainloop_signal(request->loop, 0);
}

struct ServerInfoRequest {
    pa_threaded_mainloop* loop;
    std::string sink;
    std::string source;
};

void collectServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* request = static_cast<ServerInfoRequest*>(userdata);
    if (info != nullptr) {
        request->sink = info->default_sink_name ? info->default_sink_name : "";
        request->source = info->default_source_name ? info->default_source_name : "";
    }
    // Signalled even without an answer, or the caller would sleep on; the names then stay empty.
    pa_threaded_mainloop_signal(request->loop, 0);
}

} // namespace

std::shared_ptr<PulseClient> PulseClient::connect() {
    // Held through the whole attempt, so two first callers cannot open two connections. A failed
    // attempt leaves the shared pointer empty and the next call tries again. Users of a broken
    // client keep it alive through their own pointers.
    std::lock_guard guard(connectMutex());
    static std::shared_ptr<PulseClient> shared;
    if (shared && shared->isReady())
        return shared;
    shared.reset();
    std::shared_ptr<PulseClient> client(new PulseClient());
    if (!client->start())
        return nullptr;
    shared = client;
    return shared;
}

// A failure part-way leaves the members as they are; the destructor frees whatever was made.
bool PulseClient::start() {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr)
        return false;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "ORVEN Studio");
    if (context_ == nullptr)
        return false;
    pa_context_set_state_callback(context_, onContextState, loop_);
    if (pa_threaded_mainloop_start(loop_) < 0)
        return false;
    // Taken before connecting, so no state change can signal between the check and the wait. The
    // wait gives the lock up while it sleeps.
    Lock lock(*this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    for (;;) {
        pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(loop_);
    }
}

PulseClient::~PulseClient() {
    // The loop thread is stopped first so that no callback runs during the teardown. The state
    // callback is removed before disconnecting, which itself changes the state.
    if (loop_ != nullptr)
        pa_threaded_mainloop_stop(loop_);
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_ != nullptr)
        pa_threaded_mainloop_free(loop_);
}

bool PulseClient::isReady() const {
    Lock lock(*this);
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

// Takes over the caller's reference to the operation. The signal is shared by every user of the
// loop, so a wake-up may belong to someone else and the state is checked again each time.
bool PulseClient::waitFor(pa_operation* operation) {
    if (operation == nullptr)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
            pa_operation_cancel(operation);
            break;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

bool PulseClient::listSinks(std::vector<PulseDevice>& out) {
    out.clear();
    Lock lock(*this);
    // The request may live on the stack because waitFor returns after the operation has ended or
    // been cancelled, and no callback uses it after that.
    DeviceListRequest request{loop_, &out};
    return waitFor(pa_context_get_sink_info_list(context_, collectDevice<pa_sink_info>, &request));
}

bool PulseClient::listSources(std::vector<PulseDevice>& out) {
    out.clear();
    Lock lock(*this);
    DeviceListRequest request{loop_, &out};
    return waitFor(
        pa_context_get_source_info_list(context_, collectDevice<pa_source_info>, &request));
}

bool PulseClient::defaultDevices(std::string& sink, std::string& source) {
    Lock lock(*this);
    ServerInfoRequest request{loop_, {}, {}};
    // On failure both output strings keep their old values.
    if (!waitFor(pa_context_get_server_info(context_, collectServerInfo, &request)))
        return false;
    sink = request.sink;
    source = request.source;
    return true;
}

// Relies on the stream's state callback to signal the loop; without one this would not wake for a
// state change.
bool PulseClient::waitUntilReady(pa_stream* stream) {
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(loop_);
    }
}

void PulseClient::releaseStream(pa_stream* stream) {
    Lock lock(*this);
    // The callbacks go before the disconnect, so none of them can reach an owner that is being
    // destroyed.
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

} // namespace platform::audio::detail
