/*
 * Records through two threads: the capture callback turns each delivery into stereo blocks,
 * monitors and queues them, and a writer thread empties the queue into the encoder. init opens the
 * devices and has to come before startFile, which starts the writer; stopFile first ends the
 * queueing and then lets the writer drain what is left. The two sides share the ring buffer and a
 * set of atomic flags. A failure on either side sets failed_, which makes the callback return
 * false.
 */
#include "tools/recorder/RecorderWorker.h"

#include "core/model/AudioOptions.h"
#include "platform/audio/AudioError.h"

#include <algorithm>
#include <cstring>

namespace audio = platform::audio;

namespace {

constexpr std::size_t kFrameBytes = 2 * sizeof(float);
constexpr int kBitrateIndex = 3;

} // namespace

CRecorderWorker::CRecorderWorker()
    : block_(std::make_unique<float[]>(std::size_t{kBlockFrames} * 2)),
      writeBlock_(std::make_unique<float[]>(std::size_t{kBlockFrames} * 2)) {}

CRecorderWorker::~CRecorderWorker() {
    close();
}

bool CRecorderWorker::init(const CAudioOptions* options, FailureProc onFailure) {
    // Ends an earlier file and capture first, because the ring they use is replaced below.
    close();
    options_ = options;
    onFailure_ = std::move(onFailure);
    rate_ = static_cast<unsigned>(options->getSampleRate());
    channelsType_ = options->recordingChannelsType;
    // Ten seconds of stereo floats: at 44100 Hz that is 44100 * 8 * 10 = 3,528,000 bytes.
    ring_ =
        std::make_unique<audio::RingBuffer>(std::size_t{rate_} * kFrameBytes * kQueueSeconds, 0);
    monitoring_.store(false);
    recording_.store(false);
    paused_.store(false);
    // The callback can run from here on, so the ring, the channel type and the flags it reads are
    // set before.
    if (!device_.start(options->recordingDevice, rate_, onRecordData, this))
        return false;
    if (!monitor_.open(rate_)) {
        device_.close();
        return false;
    }
    monitor_.play();
    return true;
}

bool CRecorderWorker::startFile(const std::string& path) {
    // A joinable writer belongs to a file that is still open, so a second start is refused until
    // stopFile has joined it.
    if (options_ == nullptr || writer_.joinable())
        return false;
    if (!encoder_.start(path, 2, options_->exportFormatType, kBitrateIndex,
                        options_->exportSampleType, rate_, false, true))
        return false;
    // Neither side touches the queue now: nothing records and the writer is not running.
    ring_->reset();
    framesQueued_.store(0);
    framesWritten_.store(0);
    ringLost_.store(0);
    ringHighest_.store(0);
    failed_.store(false);
    encoderFailed_ = false;
    ringFull_.store(false);
    failureShown_.store(false);
    failureCode_.store(0);
    // Cleared before the thread starts, or the loop would see the last file's quit request and
    // return on the empty queue.
    writerQuit_.store(false);
    writer_ = std::thread([this] { writeLoop(); });
    paused_.store(false);
    // Set last, so that nothing is queued before the writer is there and the counters are at zero.
    recording_.store(true);
    return true;
}

void CRecorderWorker::pause() {
    paused_.store(true);
}

void CRecorderWorker::resume() {
    paused_.store(false);
}

void CRecorderWorker::setMonitoring(bool on) {
    monitoring_.store(on);
}

bool CRecorderWorker::stopFile() {
    if (!writer_.joinable())
        return false;
    recording_.store(false);
    // A callback that already saw the flag set finishes its piece; one that comes later
    // queues nothing, so there is nothing else to wait for.
    while (queueing_.load())
        std::this_thread::yield();
    stopWriter();
    // Only a failed write takes the first way. After a full queue the encoder itself still works
    // and is stopped as usual.
    return encoderFailed_ ? encoder_.stopKeepingWritten() : encoder_.stop();
}

void CRecorderWorker::close() {
    stopFile();
    // The device closes before the monitor because its callback pushes data into the monitor.
    device_.close();
    monitor_.close();
}

void CRecorderWorker::holdWriter(bool hold) {
    writerHeld_.store(hold);
    writerHeld_.notify_all();
}

CRecorderWorker::Counters CRecorderWorker::getCounters() const {
    Counters counters;
    counters.framesQueued = framesQueued_.load();
    counters.framesWritten = framesWritten_.load();
    counters.ringLost = ringLost_.load();
    counters.ringHighest = ringHighest_.load();
    counters.ringCapacity = std::size_t{rate_} * kQueueSeconds;
    counters.capture = device_.getCaptureCounters();
    return counters;
}

bool CRecorderWorker::onRecordData(const float* data, std::uint32_t bytes, void* user) {
    auto* self = static_cast<CRecorderWorker*>(user);
    const std::uint32_t frames = bytes / kFrameBytes;
    // A delivery is cut to the size of block_: 50000 frames go through as 20000, 20000 and 10000.
    for (std::uint32_t done = 0; done < frames;) {
        // A failure found by the writer while this delivery runs ends it at the next block.
        if (self->failed_.load())
            return false;
        const std::uint32_t piece = std::min(kBlockFrames, frames - done);
        const float* source = data + std::size_t{done} * 2;
        float* block = self->block_.get();
        // Types 1 and 2 copy one input channel to both sides: type 2 reads index 1 of each frame,
        // the second channel. Other types keep both channels.
        if (self->channelsType_ == 1 || self->channelsType_ == 2) {
            const int from = self->channelsType_ - 1;
            for (std::uint32_t f = 0; f < piece; ++f)
                block[2 * f] = block[2 * f + 1] = source[2 * f + from];
        } else {
            std::memcpy(block, source, piece * kFrameBytes);
        }
        // Comes before the look at recording_ and paused_, so monitoring also works without a file
        // and during a pause.
        if (self->monitoring_.load(std::memory_order_relaxed))
            self->monitor_.pushData(block, piece * kFrameBytes);
        if (!self->queueBlock(block, piece))
            return false;
        done += piece;
    }
    return !self->failed_.load();
}

bool CRecorderWorker::queueBlock(const float* frames, std::uint32_t count) {
    // Sequentially consistent with stopFile: either Stop sees this flag or this sees Stop's.
    queueing_.store(true);
    bool kept = true;
    if (recording_.load() && !paused_.load()) {
        const std::size_t bytes = count * kFrameBytes;
        const std::size_t queued = ring_->write(frames, bytes);
        framesQueued_.fetch_add(queued / kFrameBytes, std::memory_order_relaxed);
        const std::uint64_t fill = ring_->readable() / kFrameBytes;
        if (fill > ringHighest_.load(std::memory_order_relaxed))
            ringHighest_.store(fill, std::memory_order_relaxed);
        // A short write means the queue is full and frames are lost, so this delivery ends and
        // failed_ ends the later ones.
        if (queued < bytes) {
            ringLost_.fetch_add((bytes - queued) / kFrameBytes, std::memory_order_relaxed);
            failed_.store(true);
            ringFull_.store(true);
            // The wake lets a waiting writer find ringFull_ and report it, so onFailure_ is not
            // called from the capture callback.
            ring_->wakeReader();
            kept = false;
        }
    }
    queueing_.store(false);
    return kept;
}

void CRecorderWorker::writeLoop() {
    for (;;) {
        // Read before the queue is checked: data that arrives between the check and the wait
        // changes the signal, and the wait then returns at once instead of missing it.
        const std::uint32_t signal = ring_->writeSignal().load(std::memory_order_acquire);
        if (writerHeld_.load()) {
            writerHeld_.wait(true);
            continue;
        }
        if (ringFull_.exchange(false))
            fail(static_cast<int>(audio::AudioError::Full));
        const std::size_t available = ring_->readable();
        if (available == 0) {
            // Quit counts only once the queue is empty, so what was queued before Stop still
            // reaches the encoder.
            if (writerQuit_.load())
                return;
            ring_->writeSignal().wait(signal, std::memory_order_acquire);
            continue;
        }
        const std::size_t bytes = std::min(available, std::size_t{kBlockFrames} * kFrameBytes);
        ring_->read(writeBlock_.get(), bytes);
        // After a failed write the pieces are taken and dropped, which lets the queue run empty
        // and the loop end.
        if (encoderFailed_)
            continue;
        const auto frames = static_cast<unsigned>(bytes / kFrameBytes);
        if (encoder_.writeFloat(writeBlock_.get(), frames)) {
            framesWritten_.fetch_add(frames, std::memory_order_relaxed);
        } else {
            encoderFailed_ = true;
            failed_.store(true);
            fail(audio::getLastErrorCode());
        }
    }
}

void CRecorderWorker::stopWriter() {
    // Set before the wakes, so a woken writer finds it. The hold is released too, or the join
    // would wait for a writer that never moves.
    writerQuit_.store(true);
    holdWriter(false);
    ring_->wakeReader();
    writer_.join();
}

void CRecorderWorker::fail(int code) {
    // Lets only the first failure of a file through: a full queue followed by a failed write gives
    // one call, with the code for the full queue.
    if (failureShown_.exchange(true))
        return;
    failureCode_.store(code);
    if (onFailure_)
        onFailure_(code);
}
