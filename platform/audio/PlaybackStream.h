#pragma once

#include "platform/audio/SampleFormat.h"
#include "platform/audio/Spectrum.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::audio {

class RingBuffer;

namespace detail {
class DeviceSink;
} // namespace detail

// A stream played on the output that was open when it was created (initOutput).
//
// Two kinds: a callback stream asks its fill callback for data on a feeder thread of its own
// and queues it in a ring buffer, from which the sound server's thread takes what the device
// needs, so the server never waits on the callback; a push stream plays what pushData queues.
// Positions count the bytes of the stream's own data that the device has played, with the
// output latency taken off, so meters and play heads line up with what is heard.
class PlaybackStream {
public:
    // Writes up to `bytes` (whole frames) into `buffer` and returns how many it wrote. Runs on
    // the feeder thread, never on the server's. Returning 0 stalls the stream: the device
    // plays out what it has and the callback is asked again every few milliseconds.
    using FillCallback = std::function<std::size_t(void* buffer, std::size_t bytes)>;

    enum class State { Stopped, Playing, Stalled, Paused };

    // How far a callback stream runs ahead of what is heard. Deep rides out a busy machine:
    // up to 160 ms queued, and the output's latency at the device. Short is for a sound that
    // answers a click: up to 40 ms queued, and at most 30 ms at the device.
    enum class Buffering { Deep, Short };

    // Null with the error code set when no output is open or the device refuses the stream.
    static std::unique_ptr<PlaybackStream> create(const StreamFormat& format, FillCallback callback,
                                                  Buffering buffering = Buffering::Deep);
    static std::unique_ptr<PlaybackStream> createPush(const StreamFormat& format);

    ~PlaybackStream();
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    // Starts or resumes where the stream was (never restarts). A callback stream first
    // waits up to 200 ms for data so that playback does not start with an underrun.
    bool play();
    void pause();
    void stop();
    State state() const;
    const StreamFormat& format() const { return format_; }

    // Bytes of data heard so far.
    std::uint64_t position() const;

    // Push streams: queue whole frames; false (error Full) when the queue has no room.
    bool pushData(const void* data, std::size_t bytes);
    // Bytes queued and not yet taken by the device.
    std::size_t queuedBytes() const;

    // Peak levels of the last 20 ms heard, 0..32768: left in the low word, right in the high.
    std::uint32_t level() const;
    // Spectrum of the last 512 frames heard (channels averaged); false when not playing.
    bool spectrum(float* magnitudes) const;

    // Time spent in the fill callback in percent of the real time it produced.
    double cpuLoad() const { return load_.load(std::memory_order_relaxed); }
    // Frames of silence the device played because the ring ran dry.
    std::uint64_t paddedFrames() const;
    // Seconds of the longest fill callback since the last call.
    double takeLongestFill() { return longestFill_.exchange(0.0, std::memory_order_relaxed); }

private:
    PlaybackStream(const StreamFormat& format, FillCallback callback, std::size_t chunkBytes,
                   std::size_t capacity);
    bool openSink(unsigned maxLatencyMs);
    void feed();
    // Where the ring had room for bytes.
    void writeWhole(const void* data, std::size_t bytes);
    bool peekHeard(std::size_t frames, float* interleaved, std::uint64_t& end) const;

    StreamFormat format_;
    FillCallback callback_;
    std::size_t chunkBytes_;
    std::unique_ptr<RingBuffer> ring_;
    std::unique_ptr<detail::DeviceSink> sink_;
    std::unique_ptr<unsigned char[]> scratch_;

    std::atomic<State> state_{State::Stopped};
    std::atomic<bool> callbackStalled_{false};
    std::atomic<double> load_{0.0};
    std::atomic<double> longestFill_{0.0};

    std::mutex feedMutex_;
    std::condition_variable feedWake_;
    bool feeding_ = false;
    bool quit_ = false;
    std::thread feeder_;
};

namespace detail {
double totalStreamLoad();
} // namespace detail

} // namespace platform::audio
