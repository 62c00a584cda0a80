/*
 * Plays a ring buffer through a PulseAudio stream and estimates how many of its data bytes have
 * been heard at any moment. The server asks for bytes through onWrite, which copies from the ring,
 * fills a shortfall with silence and records where that silence lies. updatePlayed then combines
 * the bytes sent with the reported latency into a Heard record, published under a sequence
 * counter. playedBytes reads that record from any thread and, while the stream runs, carries it
 * forward by the clock; cork freezes and restarts this.
 */
#include "platform/audio/AudioError.h"
#include "platform/audio/DeviceSink.h"
#include "platform/audio/PulseClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace platform::audio::detail {

namespace {

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The same spec also drives the conversions between time and bytes below.
pa_sample_spec toSpec(const StreamFormat& format) {
    pa_sample_spec spec{};
    spec.format = format.sample == SampleFormat::Float32 ? PA_SAMPLE_FLOAT32LE : PA_SAMPLE_S16LE;
    spec.rate = format.rate;
    spec.channels = static_cast<std::uint8_t>(format.channels);
    return spec;
}

// Two kinds of offset meet here: server offsets count data and padding together, heard positions
// count data alone. dataBefore turns the first into the second.
class PulseSink final : public DeviceSink {
public:
    PulseSink(std::shared_ptr<PulseClient> client, const StreamFormat& format, RingBuffer& ring)
        : client_(std::move(client)), format_(format), ring_(ring),
          bytesPerSecond_(static_cast<double>(format.rate) * format.bytesPerFrame()) {}

    ~PulseSink() override {
        // Null when the stream could not even be created. Otherwise the release also drops the
        // callbacks, which use this object.
        if (stream_ == nullptr)
            return;
        client_->releaseStream(stream_);
    }

    bool connect(const std::string& device, unsigned latencyMs) {
        PulseClient::Lock lock(*client_);
        pa_sample_spec spec = toSpec(format_);
        stream_ = pa_stream_new(client_->context(), "ORVEN Studio playback", &spec, nullptr);
        if (stream_ == nullptr)
            return false;
        // Set before connecting, since waitUntilReady below sleeps until this callback signals.
        pa_stream_set_state_callback(stream_, onState, this);
        pa_stream_set_write_callback(stream_, onWrite, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        // Milliseconds times 1000 are microseconds, in 64 bits so that the product does not
        // overflow. 30 ms of stereo float at 48000 Hz are 11520 bytes; the minimum request below
        // is a quarter of that time, 2880 bytes.
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(latencyMs * 1000ull, &spec));
        // Playback starts on uncorking; the server never waits for a prebuffer, which our
        // padded writes could leave one request short of.
        attr.prebuf = 0;
        attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(latencyMs * 250ull, &spec));
        attr.fragsize = static_cast<std::uint32_t>(-1);
        // Corked, so nothing plays before start. The timing flags keep the latency estimate fresh
        // between server reports, and the estimate may step backwards, which updatePlayed evens
        // out.
        auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING |
            PA_STREAM_ADJUST_LATENCY | PA_STREAM_NOT_MONOTONIC);
        // An empty device name lets the server choose its default.
        if (pa_stream_connect_playback(stream_, device.empty() ? nullptr : device.c_str(), &attr,
                                       flags, nullptr, nullptr) < 0)
            return false;
        return client_->waitUntilReady(stream_);
    }

    bool start() override { return cork(false); }
    void pause() override { cork(true); }

    std::uint64_t playedBytes() const override {
        const Heard heard = readHeard();
        // While paused the stored value stands still; the clock must not carry it on.
        if (!running_.load(std::memory_order_acquire))
            return heard.played;
        return heard.played + heard.movedOn(nowNs() - heard.at, bytesPerSecond_, format_);
    }

    std::uint64_t paddedBytes() const override { return padded_.load(std::memory_order_relaxed); }

private:
    // What has been heard at `at`, and how it goes on: the device first plays `hold` bytes
    // that are not data (padding, or the time before the first data reaches it), then at
    // most `run` data bytes before the next padding.
    struct Heard {
        std::uint64_t played = 0;
        std::int64_t at = 0;
        std::uint64_t hold = 0;
        std::uint64_t run = 0;

        // Data bytes heard since the record was made. With hold 800, run 4000 and 384000 bytes per
        // second, 5 ms are 1920 bytes, of which 1120 are data; after 20 ms the result is capped at
        // 4000. The cap stops the position from running into padding or past what was sent.
        std::uint64_t movedOn(std::int64_t elapsedNs, double bytesPerSecond,
                              const StreamFormat& format) const {
            const double elapsed = std::max(0.0, static_cast<double>(elapsedNs) * 1e-9);
            const auto bytes = static_cast<std::uint64_t>(elapsed * bytesPerSecond);
            std::uint64_t moved = bytes > hold ? std::min(bytes - hold, run) : 0;
            return moved - moved % format.bytesPerFrame();
        }
    };

    // One writer (the server thread, or the caller of cork under the loop's lock); readers
    // on any thread retry while a write is under way.
    Heard readHeard() const {
        for (;;) {
            // An odd count means a write is under way. If the count has changed after the four
            // loads, they may mix two records and are read again.
            const std::uint32_t before = sequence_.load(std::memory_order_acquire);
            if (before & 1u)
                continue;
            Heard heard{
                played_.load(std::memory_order_relaxed), playedAt_.load(std::memory_order_relaxed),
                hold_.load(std::memory_order_relaxed), run_.load(std::memory_order_relaxed)};
            // Keeps the loads above from moving past the second look at the counter.
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence_.load(std::memory_order_relaxed) == before)
                return heard;
        }
    }

    void writeHeard(const Heard& heard) {
        // The count turns odd here and even again at the end. The fence keeps the field stores
        // from becoming visible ahead of the odd count.
        sequence_.fetch_add(1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        played_.store(heard.played, std::memory_order_relaxed);
        playedAt_.store(heard.at, std::memory_order_relaxed);
        hold_.store(heard.hold, std::memory_order_relaxed);
        run_.store(heard.run, std::memory_order_relaxed);
        sequence_.fetch_add(1, std::memory_order_release);
    }

    bool cork(bool paused) {
        PulseClient::Lock lock(*client_);
        // Position interpolation stops while corked and resumes from the stored value.
        Heard heard = readHeard();
        const std::int64_t now = nowNs();
        if (paused) {
            // Folds the time played so far into the record. With played 10000, hold 800, run 4000
            // and 1920 bytes elapsed, 1120 are data: played becomes 11120, run 2880 and hold 0.
            // After 300 bytes only hold would shrink, to 500. A second pause skips this, so no
            // time is counted twice.
            if (running_.load()) {
                const std::uint64_t elapsed = static_cast<std::uint64_t>(
                    std::max(0.0, static_cast<double>(now - heard.at) * 1e-9) * bytesPerSecond_);
                const std::uint64_t moved = heard.movedOn(now - heard.at, bytesPerSecond_, format_);
                heard.played += moved;
                heard.run -= moved;
                heard.hold = elapsed > heard.hold ? 0 : heard.hold - elapsed;
            }
            heard.at = now;
            writeHeard(heard);
            running_.store(false);
        } else {
            // A fresh time stamp keeps the length of the pause from counting as playback.
            heard.at = now;
            writeHeard(heard);
            running_.store(true);
        }
        // The lock is given up while waiting, so the loop thread can handle the reply and further
        // write requests.
        return client_->waitFor(pa_stream_cork(stream_, paused ? 1 : 0, onSuccess, client_.get()));
    }

    static void onSuccess(pa_stream*, int, void* userdata) {
        pa_threaded_mainloop_signal(static_cast<PulseClient*>(userdata)->loop(), 0);
    }

    static void onState(pa_stream*, void* userdata) {
        auto* sink = static_cast<PulseSink*>(userdata);
        pa_threaded_mainloop_signal(sink->client_->loop(), 0);
    }

    // Runs on the server thread: copies what the ring holds, pads an underrun with silence.
    static void onWrite(pa_stream* stream, std::size_t requested, void* userdata) {
        auto* sink = static_cast<PulseSink*>(userdata);
        const std::size_t frame = sink->format_.bytesPerFrame();
        // The server may offer a smaller buffer than asked for, so one request can take several
        // writes. A remainder below one frame is left.
        while (requested >= frame) {
            void* buffer = nullptr;
            std::size_t size = requested - requested % frame;
            if (pa_stream_begin_write(stream, &buffer, &size) < 0 || buffer == nullptr)
                return;
            size -= size % frame;
            if (size == 0) {
                // A begun write has to be either written or cancelled.
                pa_stream_cancel_write(stream);
                return;
            }
            std::size_t got = sink->ring_.read(buffer, size);
            got -= got % frame;
            // Zero bytes are silence in both sample formats.
            if (got < size)
                std::memset(static_cast<char*>(buffer) + got, 0, size - got);
            if (pa_stream_write(stream, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            // Must come before serverWritten_ moves on. With 10000 bytes sent, a size of 4000 and
            // 2400 bytes of data, the padding lies from 12400 to 14000.
            sink->noteSilence(sink->serverWritten_ + got, size - got);
            sink->padded_.fetch_add(size - got, std::memory_order_relaxed);
            sink->serverWritten_ += size;
            requested -= size;
        }
        // Done after the writes, so that the latency and serverWritten_ describe the same bytes.
        sink->updatePlayed(stream);
    }

    // Padding written at server offset `at`; kept so that it does not count as heard data.
    void noteSilence(std::uint64_t at, std::size_t bytes) {
        if (bytes == 0)
            return;
        // Padding that directly follows the last interval extends it, so a long underrun takes a
        // single slot.
        if (silenceCount_ > 0 && silence_[silenceCount_ - 1].end == at) {
            silence_[silenceCount_ - 1].end += bytes;
            return;
        }
        // With the table full the last interval is stretched over the data in between, which then
        // counts as silence: 100 to 200 plus 50 bytes at 500 becomes 100 to 550.
        if (silenceCount_ == kMaxSilence) {
            silence_[silenceCount_ - 1].end = at + bytes;
            return;
        }
        silence_[silenceCount_++] = {at, at + bytes};
    }

    // Data bytes among the first `serverPlayed` bytes sent to the server.
    std::uint64_t dataBefore(std::uint64_t serverPlayed) {
        std::size_t passed = 0;
        // Intervals played to their end are added to a running total and dropped, which frees
        // slots and keeps the table in order.
        while (passed < silenceCount_ && silence_[passed].end <= serverPlayed)
            silencePassed_ += silence_[passed].end - silence_[passed].start, ++passed;
        if (passed > 0) {
            std::copy(silence_ + passed, silence_ + silenceCount_, silence_);
            silenceCount_ -= passed;
        }
        std::uint64_t silent = silencePassed_;
        // Counts the played part of an interval under way. With 1600 bytes passed, an interval
        // from 12400 to 14000 and 13000 bytes played, 2200 are silent and 10800 are data.
        if (silenceCount_ > 0 && silence_[0].start < serverPlayed)
            silent += serverPlayed - silence_[0].start;
        return serverPlayed > silent ? serverPlayed - silent : 0;
    }

    void updatePlayed(pa_stream* stream) {
        pa_usec_t latency = 0;
        int negative = 0;
        // Without timing data the last record stays and goes on being extrapolated.
        if (pa_stream_get_latency(stream, &latency, &negative) < 0)
            return;
        pa_sample_spec spec = toSpec(format_);
        const std::uint64_t pending = negative ? 0 : pa_usec_to_bytes(latency, &spec);
        // Where the device plays now in what was sent; before the start while the first
        // bytes have not reached it yet.
        std::uint64_t serverPlayed = serverWritten_ > pending ? serverWritten_ - pending : 0;
        Heard heard;
        // More pending than was sent means the first byte is still on its way: with 4000 sent and
        // 11520 pending, the device is 7520 bytes short of it.
        heard.hold = pending > serverWritten_ ? pending - serverWritten_ : 0;
        heard.played = dataBefore(serverPlayed);
        // Padding ahead is heard before any more data; then data up to the next padding.
        std::uint64_t next = serverPlayed;
        // If the device is inside padding, its remainder joins the hold: at 13000 in an interval
        // from 12400 to 14000 that is 1000 bytes, and the next data starts at 14000. An interval
        // that starts later ends the search, because data comes first.
        for (std::size_t i = 0; i < silenceCount_; ++i) {
            if (silence_[i].end <= next)
                continue;
            if (silence_[i].start > next)
                break;
            heard.hold += silence_[i].end - next;
            next = silence_[i].end;
        }
        // The run reaches to the next padding or to the end of what was sent: from 14000 with
        // padding at 18000 it is 4000 bytes.
        std::uint64_t runEnd = serverWritten_;
        for (std::size_t i = 0; i < silenceCount_; ++i)
            if (silence_[i].start >= next) {
                runEnd = std::min(runEnd, silence_[i].start);
                break;
            }
        heard.run = runEnd > next ? runEnd - next : 0;
        heard.played -= heard.played % format_.bytesPerFrame();
        // Never back behind what was already reported as heard.
        const Heard before = readHeard();
        // The same sum as in playedBytes, so this is what a reader would be told right now.
        const std::uint64_t reported =
            before.played + (running_.load(std::memory_order_acquire)
                                 ? before.movedOn(nowNs() - before.at, bytesPerSecond_, format_)
                                 : 0);
        // When the new estimate falls behind, the position stands still until the device catches
        // up. With 10400 reported, 10000 measured and a run of 4000, played stays 10400, hold
        // grows by 400 and run drops to 3600, so the end is still 14000.
        if (heard.played < reported) {
            const std::uint64_t behind = reported - heard.played;
            heard.played = reported;
            heard.hold += std::min(behind, heard.run);
            heard.run -= std::min(behind, heard.run);
        }
        heard.at = nowNs();
        writeHeard(heard);
    }

    std::shared_ptr<PulseClient> client_;
    StreamFormat format_;
    // Not owned; the ring must outlive the sink.
    RingBuffer& ring_;
    double bytesPerSecond_;
    pa_stream* stream_ = nullptr;
    // Guards the four fields after it, which are valid only as a set and are read through
    // readHeard.
    std::atomic<std::uint32_t> sequence_{0};
    std::atomic<std::uint64_t> played_{0};
    std::atomic<std::int64_t> playedAt_{0};
    std::atomic<std::uint64_t> hold_{0};
    std::atomic<std::uint64_t> run_{0};
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> padded_{0};

    // Touched only on the server thread.
    struct Interval {
        std::uint64_t start;
        std::uint64_t end;
    };
    static constexpr std::size_t kMaxSilence = 32;
    Interval silence_[kMaxSilence] = {};
    std::size_t silenceCount_ = 0;
    // Padding bytes already played and no longer in the table.
    std::uint64_t silencePassed_ = 0;
    // Data and padding sent so far; the intervals above are offsets on this scale.
    std::uint64_t serverWritten_ = 0;
};

} // namespace

std::unique_ptr<DeviceSink> openPulseSink(std::shared_ptr<PulseClient> client,
                                          const std::string& device, const StreamFormat& format,
                                          unsigned latencyMs, RingBuffer& ring) {
    auto sink = std::make_unique<PulseSink>(std::move(client), format, ring);
    // On failure the sink's destructor releases a stream that was created but did not become
    // ready.
    if (!sink->connect(device, latencyMs)) {
        setLastError(AudioError::Driver);
        return nullptr;
    }
    return sink;
}

} // namespace platform::audio::detail
