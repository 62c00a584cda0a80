#include "platform/audio/CaptureStream.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/PulseClient.h"
#include "platform/audio/RingBuffer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace platform::audio {

namespace {

constexpr unsigned kPeriodMs = 10;
constexpr unsigned kQueueSeconds = 20;

struct InputState {
    std::mutex mutex;
    int device = -1;
    bool open = false;
    std::string source;
    std::shared_ptr<detail::PulseClient> client;
};

InputState& input() {
    static InputState state;
    return state;
}

} // namespace

namespace detail {

// The server end of a capture: queues what the server delivers, filling holes with silence.
class PulseSource {
public:
    PulseSource(std::shared_ptr<PulseClient> client, RingBuffer& ring)
        : client_(std::move(client)), ring_(ring) {}

    std::atomic<std::uint64_t> serverBytes{0};
    std::atomic<std::uint64_t> lostBytes{0};
    std::atomic<std::uint64_t> droppedBytes{0};
    std::atomic<std::uint64_t> highestFill{0};

    ~PulseSource() {
        if (stream_ == nullptr)
            return;
        client_->releaseStream(stream_);
    }

    bool connect(const std::string& source, unsigned rate) {
        PulseClient::Lock lock(*client_);
        pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 2};
        stream_ = pa_stream_new(client_->context(), "ORVEN Studio recording", &spec, nullptr);
        if (stream_ == nullptr)
            return false;
        pa_stream_set_state_callback(stream_, onState, this);
        pa_stream_set_read_callback(stream_, onRead, this);
        pa_stream_set_overflow_callback(stream_, onOverflow, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kPeriodMs * 1000ull, &spec));
        periodBytes_ = attr.fragsize;
        attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
        if (pa_stream_connect_record(stream_, source.empty() ? nullptr : source.c_str(), &attr,
                                     PA_STREAM_ADJUST_LATENCY) < 0)
            return false;
        return client_->waitUntilReady(stream_);
    }

private:
    static void onState(pa_stream*, void* userdata) {
        pa_threaded_mainloop_signal(static_cast<PulseSource*>(userdata)->client_->loop(), 0);
    }

    static void onOverflow(pa_stream*, void* userdata) {
        // The server does not say how much it dropped; one period marks the loss.
        auto* self = static_cast<PulseSource*>(userdata);
        self->lostBytes.fetch_add(self->periodBytes_, std::memory_order_relaxed);
    }

    static void onRead(pa_stream* stream, std::size_t, void* userdata) {
        auto* self = static_cast<PulseSource*>(userdata);
        for (;;) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            std::size_t queued =
                data == nullptr ? self->ring_.writeZeros(bytes) : self->ring_.write(data, bytes);
            self->serverBytes.fetch_add(bytes, std::memory_order_relaxed);
            if (data == nullptr)
                self->lostBytes.fetch_add(bytes, std::memory_order_relaxed);
            self->droppedBytes.fetch_add(bytes - queued, std::memory_order_relaxed);
            std::uint64_t fill = self->ring_.readable();
            if (fill > self->highestFill.load(std::memory_order_relaxed))
                self->highestFill.store(fill, std::memory_order_relaxed);
            pa_stream_drop(stream);
        }
    }

    std::shared_ptr<PulseClient> client_;
    RingBuffer& ring_;
    pa_stream* stream_ = nullptr;
    std::uint64_t periodBytes_ = 0;
};

} // namespace detail

bool initInput(int device) {
    InputState& state = input();
    std::lock_guard guard(state.mutex);
    state.open = false;
    state.client.reset();
    auto client = detail::PulseClient::connect();
    std::vector<detail::PulseDevice> sources;
    std::string defaultSink, defaultSource;
    if (!client || !client->listSources(sources) ||
        !client->defaultDevices(defaultSink, defaultSource)) {
        setLastError(AudioError::Driver);
        return false;
    }
    int index = device;
    if (device == -1) {
        auto found = std::find_if(sources.begin(), sources.end(),
                                  [&](const auto& s) { return s.name == defaultSource; });
        index = found == sources.end() ? -1 : static_cast<int>(found - sources.begin());
        if (index < 0 && !sources.empty())
            index = 0;
    }
    if (index < 0 || index >= static_cast<int>(sources.size())) {
        setLastError(AudioError::Device);
        return false;
    }
    state.open = true;
    state.device = index;
    state.source = sources[static_cast<std::size_t>(index)].name;
    state.client = client;
    setLastError(AudioError::Ok);
    return true;
}

void freeInput() {
    std::lock_guard guard(input().mutex);
    input().open = false;
    input().client.reset();
}

int getInputDevice() {
    std::lock_guard guard(input().mutex);
    if (!input().open) {
        setLastError(AudioError::NotInit);
        return -1;
    }
    return input().device;
}

CaptureStream::CaptureStream(unsigned rate, DataCallback callback)
    : rate_(rate), callback_(std::move(callback)),
      ring_(std::make_unique<RingBuffer>(std::size_t{rate} * 8 * kQueueSeconds, 0)) {}

std::unique_ptr<CaptureStream> CaptureStream::start(unsigned rate, DataCallback callback) {
    std::shared_ptr<detail::PulseClient> client;
    std::string source;
    {
        std::lock_guard guard(input().mutex);
        if (!input().open) {
            setLastError(AudioError::NotInit);
            return nullptr;
        }
        client = input().client;
        source = input().source;
    }
    if (rate == 0 || !callback) {
        setLastError(AudioError::Format);
        return nullptr;
    }
    std::unique_ptr<CaptureStream> stream(new CaptureStream(rate, std::move(callback)));
    stream->delivery_ = std::thread([raw = stream.get()] { raw->deliver(); });
    stream->source_ = std::make_unique<detail::PulseSource>(client, *stream->ring_);
    if (!stream->source_->connect(source, rate)) {
        setLastError(AudioError::Start);
        return nullptr;
    }
    return stream;
}

CaptureStream::~CaptureStream() {
    source_.reset();
    quit_.store(true);
    ring_->wakeReader();
    if (delivery_.joinable())
        delivery_.join();
}

CaptureStream::Counters CaptureStream::counters() const {
    constexpr std::uint64_t frameBytes = 8;
    Counters counters;
    counters.queueCapacity = ring_->writable() / frameBytes + ring_->readable() / frameBytes;
    if (!source_)
        return counters;
    counters.serverFrames = source_->serverBytes.load(std::memory_order_relaxed) / frameBytes;
    counters.serverLost = source_->lostBytes.load(std::memory_order_relaxed) / frameBytes;
    counters.queueLost = source_->droppedBytes.load(std::memory_order_relaxed) / frameBytes;
    counters.queueHighest = source_->highestFill.load(std::memory_order_relaxed) / frameBytes;
    return counters;
}

void CaptureStream::deliver() {
    const std::size_t frames = std::max(1u, rate_ * kPeriodMs / 1000);
    std::vector<float> block(frames * 2);
    while (!quit_.load()) {
        std::uint32_t signal = ring_->writeSignal().load(std::memory_order_acquire);
        if (ring_->readable() < block.size() * sizeof(float)) {
            ring_->writeSignal().wait(signal, std::memory_order_acquire);
            continue;
        }
        ring_->read(block.data(), block.size() * sizeof(float));
        if (!active_.load())
            continue;
        float peak = 0;
        for (std::size_t f = 0; f < frames; ++f)
            peak = std::max(peak, std::fabs(block[2 * f]));
        leftPeak_.store(peak, std::memory_order_relaxed);
        if (!callback_(block.data(), frames))
            active_.store(false);
    }
}

} // namespace platform::audio
