#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace platform::audio {

class RingBuffer;

namespace detail {
class PulseClient;
class PulseSource;
} // namespace detail

// Opens the input on a device (-1 the server's default, 0.. the sources of
// getInputDeviceInfo); false with the error code set when no server or no such device.
bool initInput(int device);
void freeInput();
// Index of the open input device (the default resolved to its index); -1 when none.
int getInputDevice();

// Stereo float capture from the open input. The server's thread only queues what arrives;
// a delivery thread of the stream hands it to the callback in 10 ms blocks, so a callback
// that is slow for a while (a disk write) loses nothing: up to 20 seconds wait in the queue.
class CaptureStream {
public:
    // Gets interleaved stereo frames; returning false ends the capture.
    using DataCallback = std::function<bool(const float* frames, std::size_t frameCount)>;

    // Null with the error code set when no input is open or the server refuses the stream.
    static std::unique_ptr<CaptureStream> start(unsigned rate, DataCallback callback);
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    // False once the callback ended the capture.
    bool isActive() const { return active_.load(); }
    // Peak of the left channel in the last block delivered, 0..1.
    float leftPeak() const { return leftPeak_.load(std::memory_order_relaxed); }
    unsigned rate() const { return rate_; }

    // What became of the frames the server sent, for checks of a long capture.
    struct Counters {
        std::uint64_t serverFrames = 0;  // delivered by the server, holes included
        std::uint64_t serverLost = 0;    // holes and overflows the server reported
        std::uint64_t queueLost = 0;     // dropped because the queue was full
        std::uint64_t queueHighest = 0;  // highest fill of the queue, in frames
        std::uint64_t queueCapacity = 0; // in frames
    };
    Counters counters() const;

private:
    CaptureStream(unsigned rate, DataCallback callback);
    void deliver();

    unsigned rate_;
    DataCallback callback_;
    std::unique_ptr<RingBuffer> ring_;
    std::unique_ptr<detail::PulseSource> source_;
    std::atomic<bool> active_{true};
    std::atomic<bool> quit_{false};
    std::atomic<float> leftPeak_{0.0f};
    std::thread delivery_;
};

} // namespace platform::audio
