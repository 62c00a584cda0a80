#pragma once

#include "platform/audio/CaptureStream.h"
#include "testsupport/engine/DeviceByName.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// What a source of the sound server hears (by default the default source: the default
// sink's monitor under test.sh), kept as mono samples with the time each block arrived.
class MonitorCapture {
public:
    using Clock = std::chrono::steady_clock;

    explicit MonitorCapture(unsigned rate = 44100) : rate_(rate) {}

    // An empty name takes the default source.
    bool start(const std::string& source = {}) {
        if (source.empty() ? !platform::audio::initInput(-1) : !openInputByName(source))
            return false;
        stream_ = platform::audio::CaptureStream::start(
            rate_, [this](const float* frames, std::size_t count) {
                std::lock_guard lock(mutex_);
                blocks_.push_back({Clock::now(), samples_.size()});
                for (std::size_t i = 0; i < count; ++i)
                    samples_.push_back(0.5f * (frames[2 * i] + frames[2 * i + 1]));
                return true;
            });
        return stream_ != nullptr;
    }

    // Seconds from `from` to the arrival of the first block after it whose peak passes
    // `level`, waiting up to waitSeconds; negative when none came.
    double firstSoundAfter(Clock::time_point from, float level, double waitSeconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(waitSeconds);
        std::size_t checked = 0;
        while (Clock::now() < end) {
            {
                std::lock_guard lock(mutex_);
                for (; checked < blocks_.size(); ++checked) {
                    const Block& block = blocks_[checked];
                    const std::size_t stop = checked + 1 < blocks_.size()
                                                 ? blocks_[checked + 1].firstSample
                                                 : samples_.size();
                    if (block.at <= from)
                        continue;
                    for (std::size_t i = block.firstSample; i < stop; ++i)
                        if (std::abs(samples_[i]) > level)
                            return std::chrono::duration<double>(block.at - from).count();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    // The samples of blocks that arrived in [from, to).
    std::vector<float> between(Clock::time_point from, Clock::time_point to) {
        std::lock_guard lock(mutex_);
        std::vector<float> picked;
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            if (blocks_[b].at < from || blocks_[b].at >= to)
                continue;
            const std::size_t stop =
                b + 1 < blocks_.size() ? blocks_[b + 1].firstSample : samples_.size();
            picked.insert(picked.end(),
                          samples_.begin() + static_cast<long>(blocks_[b].firstSample),
                          samples_.begin() + static_cast<long>(stop));
        }
        return picked;
    }

    // The same, each sample with the time its block arrived.
    std::vector<std::pair<Clock::time_point, float>> timedBetween(Clock::time_point from,
                                                                  Clock::time_point to) {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<Clock::time_point, float>> picked;
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            if (blocks_[b].at < from || blocks_[b].at >= to)
                continue;
            const std::size_t stop =
                b + 1 < blocks_.size() ? blocks_[b + 1].firstSample : samples_.size();
            for (std::size_t i = blocks_[b].firstSample; i < stop; ++i)
                picked.emplace_back(blocks_[b].at, samples_[i]);
        }
        return picked;
    }

    unsigned rate() const { return rate_; }

private:
    struct Block {
        Clock::time_point at;
        std::size_t firstSample;
    };
    unsigned rate_;
    std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<Block> blocks_;
    // Last: its delivery thread ends before what it writes goes.
    std::unique_ptr<platform::audio::CaptureStream> stream_;
};

} // namespace testsupport
