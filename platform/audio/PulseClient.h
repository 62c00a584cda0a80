#pragma once

#include <pulse/pulseaudio.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::audio::detail {

struct PulseDevice {
    std::string name;        // the server's name, used to connect a stream
    std::string description; // what the user sees
};

// One connection to the sound server with its threaded main loop, shared by every stream
// and device query of the process.
class PulseClient {
public:
    // The shared connection, made on first use; null when no server can be reached.
    static std::shared_ptr<PulseClient> connect();

    ~PulseClient();
    PulseClient(const PulseClient&) = delete;
    PulseClient& operator=(const PulseClient&) = delete;

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    bool isReady() const;

    // Holds the main-loop lock for a scope; callbacks on the loop thread already hold it.
    class Lock {
    public:
        explicit Lock(const PulseClient& client) : loop_(client.loop_) {
            pa_threaded_mainloop_lock(loop_);
        }
        ~Lock() { pa_threaded_mainloop_unlock(loop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // Server devices in index order; false when the server did not answer.
    bool listSinks(std::vector<PulseDevice>& out);
    bool listSources(std::vector<PulseDevice>& out);
    // Names of the server's default sink and source.
    bool defaultDevices(std::string& sink, std::string& source);

    // Waits (lock held) until the operation ends; false when the connection broke.
    bool waitFor(pa_operation* operation);
    // Waits (lock held) until a connecting stream is ready; false when it failed.
    bool waitUntilReady(pa_stream* stream);
    // Takes the lock, drops the stream's callbacks, disconnects and frees it.
    void releaseStream(pa_stream* stream);

private:
    PulseClient() = default;
    bool start();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

} // namespace platform::audio::detail
