#include "core/engine/LaneLoader.h"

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
        lock.lock();
        wake_.wait_for(lock, kPollInterval, [this] { return stop_; });
    }
}

void CLaneLoader::prepareLane(CMixerLane& lane, FrameCount playhead, FrameCount lookahead,
                              bool withHook) {
    const int wanted = lane.wanted.load(std::memory_order_acquire);
    if (!lane.spare || wanted < 0 || wanted >= lane.count() ||
        lane.prepared.load(std::memory_order_acquire) != -1) {
        return;
    }
    const CSound::Binding binding = binder_(lane, wanted);
    if (binding.segmentStartFrame > playhead + lookahead) {
        return;
    }
    if (withHook) {
        Hook hook;
        {
            const std::lock_guard guard(hookLock);
            hook = preparationHook();
        }
        if (hook) {
            hook();
        }
    }
    lane.spare->bind(binding);
    lane.spare->prepare();
    lane.prepared.store(wanted, std::memory_order_release);
}
