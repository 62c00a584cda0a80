/*
 * Moves audio from a fill callback or from pushed buffers into a ring buffer that a device sink
 * drains, and reports what is being heard. Both factories build the ring, open the sink and enter
 * the stream in a global registry, over which totalStreamLoad sums; a callback stream then gets a
 * feeder thread. play lets the feeder run, waits briefly for a first chunk and then starts the
 * sink. The meters go through peekHeard, which copies from the ring at the heard position, not at
 * the newest data. On destruction the stream leaves the registry, then the feeder ends, then the
 * sink closes while the ring still exists.
 */
#include "platform/audio/PlaybackStream.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/DeviceSink.h"
#include "platform/audio/OutputState.h"
#include "platform/audio/RingBuffer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace platform::audio {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kShortDeviceLatencyMs = 30;
// No cap on the output's own latency.
constexpr unsigned kOutputLatencyMs = std::numeric_limits<unsigned>::max();

// A function-local static is built on first use, so a stream created during static initialization
// still finds it ready.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<const PlaybackStream*>& registry() {
    static std::vector<const PlaybackStream*> streams;
    return streams;
}

// The index counts single samples, not frames. memcpy reads them without asking for alignment.
// 16-bit values are scaled by 32768, so -32768 gives -1.0 and 32767 just under 1.0.
float sampleAt(const unsigned char* data, SampleFormat format, std::size_t index) {
    if (format == SampleFormat::Float32) {
        float value;
        std::memcpy(&value, data + index * 4, 4);
        return value;
    }
    std::int16_t value;
    std::memcpy(&value, data + index * 2, 2);
    return value / 32768.0f;
}

} // namespace

namespace detail {
double totalStreamLoad() {
    // Destructors unregister under this mutex before anything else, so no stream in the list can
    // go away during the walk.
    std::lock_guard guard(registryMutex());
    double total = 0;
    for (const PlaybackStream* stream : registry())
        total += stream->cpuLoad();
    return total;
}
} // namespace detail

// The ring's second argument is one second of audio in bytes: 48000 Hz with 8-byte frames gives
// 384000.
PlaybackStream::PlaybackStream(const StreamFormat& format, FillCallback callback,
                               std::size_t chunkBytes, std::size_t capacity)
    : format_(format), callback_(std::move(callback)), chunkBytes_(chunkBytes),
      ring_(std::make_unique<RingBuffer>(capacity, static_cast<std::size_t>(format.rate) *
                                                       format.bytesPerFrame())) {}

std::unique_ptr<PlaybackStream> PlaybackStream::create(const StreamFormat& format,
                                                       FillCallback callback, Buffering buffering) {
    if (!callback || format.channels == 0 || format.rate == 0) {
        setLastError(AudioError::Format);
        return nullptr;
    }
    // The ring holds four chunks; the feeder tops it up a chunk at a time.
    const bool deep = buffering == Buffering::Deep;
    // A chunk is 40 ms (rate / 25) when deep and 10 ms (rate / 100) when short: 1920 or 480 frames
    // at 48000 Hz, so four chunks make 160 or 40 ms. The floors of 256 and 64 frames take over
    // below 6400 Hz.
    const std::size_t chunk =
        std::max<std::size_t>(deep ? 256 : 64, format.rate / (deep ? 25 : 100)) *
        format.bytesPerFrame();
    std::unique_ptr<PlaybackStream> stream(
        new PlaybackStream(format, std::move(callback), chunk, chunk * 4));
    if (!stream->openSink(deep ? kOutputLatencyMs : kShortDeviceLatencyMs))
        return nullptr;
    // The feeder writes into this buffer, so it must exist before the thread starts. The thread
    // comes last, so a stream whose sink failed has none to join.
    stream->scratch_ = std::make_unique<unsigned char[]>(stream->chunkBytes_);
    stream->feeder_ = std::thread([raw = stream.get()] { raw->feed(); });
    return stream;
}

std::unique_ptr<PlaybackStream> PlaybackStream::createPush(const StreamFormat& format) {
    if (format.channels == 0 || format.rate == 0) {
        setLastError(AudioError::Format);
        return nullptr;
    }
    // Two seconds of room, far more than a monitor ever keeps queued.
    std::unique_ptr<PlaybackStream> stream(
        new PlaybackStream(format, {}, 0, std::size_t{format.rate} * 2 * format.bytesPerFrame()));
    if (!stream->openSink(kOutputLatencyMs))
        return nullptr;
    return stream;
}

bool PlaybackStream::openSink(unsigned maxLatencyMs) {
    detail::OutputTarget target;
    if (!detail::currentOutput(target)) {
        setLastError(AudioError::NotInit);
        return false;
    }
    // A target without a client gets the null sink. The smaller latency wins: an output set to 80
    // ms is opened with 30 for a short stream and with 80 for a deep one.
    sink_ = target.client ? detail::openPulseSink(target.client, target.sink, format_,
                                                  std::min(target.latencyMs, maxLatencyMs), *ring_)
                          : detail::openNullSink(format_, *ring_);
    if (!sink_)
        return false;
    // Registered last, so a stream without a sink is not listed; the erase in the destructor then
    // simply finds nothing.
    std::lock_guard guard(registryMutex());
    registry().push_back(this);
    return true;
}

PlaybackStream::~PlaybackStream() {
    {
        std::lock_guard guard(registryMutex());
        std::erase(registry(), this);
    }
    if (feeder_.joinable()) {
        {
            // Set under the mutex, so the feeder cannot test its condition, miss the change and
            // then go to sleep.
            std::lock_guard guard(feedMutex_);
            quit_ = true;
        }
        // The feeder may be asleep on the condition variable or on the ring's read signal, so both
        // have to be woken before the join.
        feedWake_.notify_all();
        ring_->wake();
        feeder_.join();
    }
    // The sink holds a reference to the ring and reads it on another thread, so it has to go
    // first.
    sink_.reset();
}

// Each pass waits for permission, then for room for a whole chunk, then calls the callback and
// queues the result. pause and stop do not clear feeding_, so the feeder goes on until the ring
// has less than a chunk free.
void PlaybackStream::feed() {
    const double bytesPerSecond = static_cast<double>(format_.rate) * format_.bytesPerFrame();
    double busySeconds = 0;
    double producedSeconds = 0;
    for (;;) {
        // Loaded before the room is checked: if the signal changes between here and the wait
        // below, the wait returns at once instead of sleeping through it.
        std::uint32_t signal = ring_->readSignal().load(std::memory_order_acquire);
        {
            std::unique_lock lock(feedMutex_);
            feedWake_.wait(lock, [this] { return quit_ || feeding_; });
            if (quit_)
                return;
        }
        if (ring_->writable() < chunkBytes_) {
            ring_->readSignal().wait(signal, std::memory_order_acquire);
            continue;
        }
        auto before = Clock::now();
        // A count above the request is cut to the chunk, and a broken last frame is dropped: 1003
        // bytes with 8-byte frames become 1000.
        std::size_t bytes = std::min(callback_(scratch_.get(), chunkBytes_), chunkBytes_);
        bytes -= bytes % format_.bytesPerFrame();
        const double took = std::chrono::duration<double>(Clock::now() - before).count();
        busySeconds += took;
        if (took > longestFill_.load(std::memory_order_relaxed))
            longestFill_.store(took, std::memory_order_relaxed);
        if (bytes == 0) {
            callbackStalled_.store(true, std::memory_order_release);
            std::unique_lock lock(feedMutex_);
            // Quitting ends this pause early. The time spent in empty fills stays in busySeconds
            // and so raises the next load figure.
            feedWake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return quit_; });
            continue;
        }
        callbackStalled_.store(false, std::memory_order_release);
        writeWhole(scratch_.get(), bytes);
        producedSeconds += bytes / bytesPerSecond;
        // The load is renewed after at least a quarter second of produced audio. Seven 40 ms
        // chunks make 280 ms; if their fills took 14 ms, the load is 5 percent.
        if (producedSeconds >= 0.25) {
            load_.store(100.0 * busySeconds / producedSeconds, std::memory_order_relaxed);
            busySeconds = producedSeconds = 0;
        }
    }
}

bool PlaybackStream::play() {
    State previous = state_.load();
    if (previous == State::Playing || previous == State::Stalled)
        return true;
    if (callback_) {
        {
            std::lock_guard guard(feedMutex_);
            feeding_ = true;
        }
        feedWake_.notify_all();
        auto deadline = Clock::now() + std::chrono::milliseconds(200);
        // An empty fill ends the wait early, so a source with nothing to give does not hold the
        // caller for the full time. After the deadline the sink is started anyway.
        while (ring_->readable() < chunkBytes_ && !callbackStalled_.load() &&
               Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!sink_->start()) {
        setLastError(AudioError::Start);
        return false;
    }
    state_.store(State::Playing);
    return true;
}

void PlaybackStream::pause() {
    // A stopped stream stays Stopped instead of turning into Paused.
    if (state_.load() == State::Stopped)
        return;
    sink_->pause();
    state_.store(State::Paused);
}

void PlaybackStream::stop() {
    sink_->pause();
    state_.store(State::Stopped);
}

std::uint64_t PlaybackStream::paddedFrames() const {
    return sink_->paddedBytes() / format_.bytesPerFrame();
}

// Stalled is worked out here and not stored. It needs everything written to have been heard and no
// more to be coming: a push stream, or a callback whose last fill was empty. An underrun while the
// callback is still working counts as Playing.
PlaybackStream::State PlaybackStream::state() const {
    State state = state_.load();
    if (state != State::Playing)
        return state;
    bool drained = position() >= ring_->writePosition();
    if (drained && (!callback_ || callbackStalled_.load()))
        return State::Stalled;
    return State::Playing;
}

std::uint64_t PlaybackStream::position() const {
    return std::min(sink_->playedBytes(), ring_->writePosition());
}

bool PlaybackStream::pushData(const void* data, std::size_t bytes) {
    bytes -= bytes % format_.bytesPerFrame();
    // All or nothing: a push that does not fit queues no part of itself. Callback streams are
    // refused because their feeder is the one writing to the ring.
    if (callback_ || ring_->writable() < bytes) {
        setLastError(callback_ ? AudioError::NotAvailable : AudioError::Full);
        return false;
    }
    writeWhole(data, bytes);
    return true;
}

void PlaybackStream::writeWhole(const void* data, std::size_t bytes) {
    // The room was there; a meter's peek holds back its end only while it copies.
    const auto* from = static_cast<const unsigned char*>(data);
    std::size_t written = ring_->write(from, bytes);
    while (written < bytes) {
        std::this_thread::yield();
        written += ring_->write(from + written, bytes - written);
    }
}

std::size_t PlaybackStream::queuedBytes() const {
    return ring_->readable();
}

// Copies the frames that end at the heard position and converts them to float. On false the
// samples are left untouched, though end may have been set.
bool PlaybackStream::peekHeard(std::size_t frames, float* interleaved, std::uint64_t& end) const {
    State now = state();
    if (now != State::Playing)
        return false;
    const std::size_t frameBytes = format_.bytesPerFrame();
    end = position();
    std::uint64_t oldest =
        ring_->readPosition() > ring_->history() ? ring_->readPosition() - ring_->history() : 0;
    std::size_t wanted = frames * frameBytes;
    // With a read position of 500000 and a history of 384000, the oldest byte is 116000; 7680
    // bytes ending at 120000 would start before it, so the call fails. The test also keeps end -
    // wanted from wrapping below zero.
    if (end < oldest + wanted)
        return false;
    std::vector<unsigned char> raw(wanted);
    if (!ring_->peek(end - wanted, raw.data(), wanted))
        return false;
    for (std::size_t i = 0; i < frames * format_.channels; ++i)
        interleaved[i] = sampleAt(raw.data(), format_.sample, i);
    return true;
}

std::uint32_t PlaybackStream::level() const {
    std::size_t frames = std::max<std::size_t>(1, format_.rate / 50);
    std::vector<float> samples(frames * format_.channels);
    std::uint64_t end = 0;
    if (!peekHeard(frames, samples.data(), end))
        return 0;
    float left = 0, right = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        // Channels after the second are ignored, and a mono stream reports its one channel on both
        // sides.
        left = std::max(left, std::fabs(samples[f * format_.channels]));
        right = std::max(right,
                         std::fabs(samples[f * format_.channels + (format_.channels > 1 ? 1 : 0)]));
    }
    // Full scale gives 32768, which still fits in 16 bits, and 0.5 gives 16384. The cap keeps
    // float peaks above 1.0 from spilling into the other word.
    auto to15 = [](float peak) {
        return static_cast<std::uint32_t>(std::min(32768.0f, std::round(peak * 32768.0f)));
    };
    return to15(left) | (to15(right) << 16);
}

bool PlaybackStream::spectrum(float* magnitudes) const {
    std::vector<float> samples(kSpectrumPoints * format_.channels);
    std::uint64_t end = 0;
    if (!peekHeard(kSpectrumPoints, samples.data(), end)) {
        // The bins are zeroed on failure, so the caller's array holds defined values either way.
        // It must have room for kSpectrumBins.
        std::fill(magnitudes, magnitudes + kSpectrumBins, 0.0f);
        return false;
    }
    float mono[kSpectrumPoints];
    for (std::size_t f = 0; f < kSpectrumPoints; ++f) {
        float sum = 0;
        for (unsigned c = 0; c < format_.channels; ++c)
            sum += samples[f * format_.channels + c];
        mono[f] = sum / format_.channels;
    }
    computeSpectrum(mono, magnitudes);
    return true;
}

} // namespace platform::audio
