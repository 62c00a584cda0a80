#include "core/engine/LaneLoader.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace {
std::mutex hookLock;
CLaneLoader::Hook& preparationHook() {
    static CLaneLoader::Hook hook;
    return hook;
}
// How often the loader looks for segments that came near.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
// Raw frames made per write into a source.
constexpr std::size_t kRefillFrames = 4096;
} // namespace

CLaneLoader::~CLaneLoader() {
    stop();
}

void CLaneLoader::setPreparationHook(Hook hook) {
    const std::lock_guard guard(hookLock);
    preparationHook() = std::move(hook);
}

bool CLaneLoader::start(CMixerLane* lanes, int laneCount, const std::atomic<FrameCount>& playhead,
                        FrameCount lookahead, Binder binder) {
    stop();
    lanes_ = lanes;
    laneCount_ = laneCount;
    playhead_ = &playhead;
    lookahead_ = lookahead;
    binder_ = std::move(binder);
    random_ = currentRandomStream();
    scratch_.assign(2 * kRefillFrames, 0.0f);
    stop_ = false;
    // What sounds at once is prepared here, before the mixer renders its first block.
    {
        const CRandomStreamScope random(random_);
        const FrameCount now = playhead.load();
        for (int l = 0; l < laneCount_; ++l) {
            prepareLane(lanes_[l], now, 0, false);
        }
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CLaneLoader::stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard guard(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CLaneLoader::run() {
    const CRandomStreamScope random(random_);
    std::unique_lock lock(mutex_);
    while (!stop_) {
        lock.unlock();
        const FrameCount now = playhead_->load(std::memory_order_relaxed);
        for (int l = 0; l < laneCount_; ++l) {
            prepareLane(lanes_[l], now, lookahead_, true);
        }
        for (int l = 0; l < laneCount_; ++l) {
            finishSources(lanes_[l]);
        }
        lock.lock();
        wake_.wait_for(lock, kPollInterval, [this] { return stop_; });
    }
}

void CLaneLoader::prepareLane(CMixerLane& lane, FrameCount playhead, FrameCount lookahead,
                              bool onThread) {
    if (lane.streamed) {
        for (std::size_t slot = 0; slot < lane.producers.size(); ++slot) {
            refill(lane, slot);
        }
    }
    const int wanted = lane.wanted.load(std::memory_order_acquire);
    // The spare is the loader's only while nothing is prepared on it.
    if (wanted < 0 || wanted >= lane.count() ||
        lane.prepared.load(std::memory_order_acquire) != -1 || (!lane.streamed && !lane.spare)) {
        return;
    }
    const CSound::Binding binding = binder_(lane, wanted);
    if (binding.segmentStartFrame > playhead + lookahead) {
        return;
    }
    if (onThread) {
        Hook hook;
        {
            const std::lock_guard guard(hookLock);
            hook = preparationHook();
        }
        if (hook) {
            hook();
        }
    }
    if (lane.streamed) {
        startSource(lane, binding, onThread);
    } else {
        // The generator the mixer swapped out at its segment's end.
        lane.spare->releaseFinished();
        lane.spare->bind(binding);
        lane.spare->prepare();
    }
    lane.prepared.store(wanted, std::memory_order_release);
}

void CLaneLoader::startSource(CMixerLane& lane, const CSound::Binding& binding, bool onThread) {
    // The slot the mixer does not read.
    const std::size_t slot = lane.playingSlot.load(std::memory_order_acquire) == 0 ? 1 : 0;
    CSound& producer = *lane.producers[slot];
    CFrameSource& source = *lane.sources[slot];
    lane.producing[slot] = false;
    producer.terminate();
    source.ring.reset();
    source.failed = false;
    source.error.clear();
    source.startPosition = binding.position;
    producer.bind(binding);
    // As many frames as the mixer reads: the segment's frames between its start and end.
    lane.producingEnd[slot] = binding.segmentEndFrame - binding.segmentStartFrame;
    if (producer.initSource()) {
        lane.producing[slot] = true;
        lane.finishing[slot] = true;
        refill(lane, slot, onThread ? kWholeRing : FrameCount{kMixerBlockFrames});
    } else {
        fail(lane, slot);
    }
    lane.preparedSlot.store(static_cast<int>(slot), std::memory_order_relaxed);
}

void CLaneLoader::finishSources(CMixerLane& lane) {
    for (std::size_t slot = 0; slot < lane.finishing.size(); ++slot) {
        if (std::exchange(lane.finishing[slot], false) && lane.producing[slot] &&
            !lane.producers[slot]->finishSource()) {
            fail(lane, slot);
        }
    }
}

void CLaneLoader::refill(CMixerLane& lane, std::size_t slot, FrameCount most) {
    if (!lane.producing[slot]) {
        return;
    }
    CSound& producer = *lane.producers[slot];
    CFrameSource& source = *lane.sources[slot];
    constexpr std::size_t kFrameBytes = 2 * sizeof(float);
    const std::size_t chunk = scratch_.size() / 2;
    for (FrameCount made = 0; made < most && producer.getPosition() < lane.producingEnd[slot] &&
                              source.ring.writable() >= chunk * kFrameBytes;
         made += chunk) {
        const auto frames = static_cast<unsigned>(
            std::min<FrameCount>(chunk, lane.producingEnd[slot] - producer.getPosition()));
        for (unsigned i = 0; i < frames; ++i) {
            if (!producer.renderFrame(scratch_.data() + 2 * i, frames)) {
                source.ring.write(scratch_.data(), i * kFrameBytes);
                fail(lane, slot);
                return;
            }
            producer.advance();
        }
        source.ring.write(scratch_.data(), frames * kFrameBytes);
    }
}

void CLaneLoader::fail(CMixerLane& lane, std::size_t slot) {
    CFrameSource& source = *lane.sources[slot];
    source.error = lane.producers[slot]->getErrorText();
    source.failed.store(true, std::memory_order_release);
    lane.producing[slot] = false;
}
