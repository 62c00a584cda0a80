#include "core/engine/BlockTimeLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A block time told apart by its number.
CMixerBlockTime numbered(std::size_t n) {
    const auto value = static_cast<float>(n);
    return {value, value / 2, value / 4};
}

std::vector<float> fills(const std::vector<CMixerBlockTime>& times) {
    std::vector<float> out;
    for (const CMixerBlockTime& time : times)
        out.push_back(time.fill);
    return out;
}

std::vector<float> numbers(std::size_t from, std::size_t to) {
    std::vector<float> out;
    for (std::size_t n = from; n < to; ++n)
        out.push_back(static_cast<float>(n));
    return out;
}

} // namespace

// Each take gives what was added since the one before, oldest first; a full log leaves out
// what comes next until it is taken.
TEST(BlockTimeLog, TakesWhatWasAddedSinceTheLastTake) {
    constexpr std::size_t kFull = CBlockTimeLog::kCapacity;
    struct Step {
        std::size_t addFrom;
        std::size_t addTo;
        bool clearFirst;
        std::vector<float> taken;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"three, then none", {{0, 3, false, numbers(0, 3)}, {3, 3, false, {}}}},
        {"two takes", {{0, 2, false, numbers(0, 2)}, {2, 7, false, numbers(2, 7)}}},
        {"past full, then more",
         {{0, kFull + 5, false, numbers(0, kFull)},
          {kFull + 5, kFull + 7, false, numbers(kFull + 5, kFull + 7)}}},
        {"wrapping round",
         {{0, kFull - 1, false, numbers(0, kFull - 1)},
          {kFull - 1, kFull + 3, false, numbers(kFull - 1, kFull + 3)}}},
        {"cleared", {{0, 4, false, numbers(0, 4)}, {4, 6, true, {}}, {6, 7, false, {6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBlockTimeLog log;
        for (const Step& step : c.steps) {
            for (std::size_t n = step.addFrom; n < step.addTo; ++n)
                log.add(numbered(n));
            if (step.clearFirst)
                log.clear();
            const std::vector<CMixerBlockTime> taken = log.take();
            EXPECT_EQ(fills(taken), step.taken);
            if (!taken.empty()) {
                EXPECT_EQ(taken.back().render, taken.back().fill / 2);
                EXPECT_EQ(taken.back().renderProcessor, taken.back().fill / 4);
            }
        }
    }
}

// One thread adds while another takes: every time arrives whole and in order, and none
// is lost while the taker keeps up.
TEST(BlockTimeLog, HandsTimesOverBetweenThreadsWholeAndInOrder) {
    constexpr std::size_t kCount = 200000;
    CBlockTimeLog log;
    std::atomic<std::size_t> added = 0;
    std::thread adder([&] {
        for (std::size_t n = 0; n < kCount; ++n) {
            // Never more than half the log ahead of the taker.
            while (n >= added.load() + CBlockTimeLog::kCapacity / 2)
                std::this_thread::yield();
            log.add(numbered(n));
        }
    });
    std::vector<float> seen;
    bool whole = true;
    while (seen.size() < kCount) {
        for (const CMixerBlockTime& time : log.take()) {
            whole = whole && time.render == time.fill / 2 && time.renderProcessor == time.fill / 4;
            seen.push_back(time.fill);
        }
        added = seen.size();
    }
    adder.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(seen, numbers(0, kCount));
}
