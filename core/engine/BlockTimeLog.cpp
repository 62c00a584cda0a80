/*
 * Passes block times from one adding thread to one taking thread without a lock; when full, new
 * times are dropped.
 */
#include "core/engine/BlockTimeLog.h"

CBlockTimeLog::CBlockTimeLog() : slots_(std::make_unique<CMixerBlockTime[]>(kCapacity)) {}

void CBlockTimeLog::add(const CMixerBlockTime& time) {
    const std::uint64_t added = added_.load(std::memory_order_relaxed);
    // The taker no longer reads a slot once it has published its count.
    if (added - taken_.load(std::memory_order_acquire) >= kCapacity)
        return;
    slots_[added % kCapacity] = time;
    // Stored after the slot is written, so a taker that sees the count also sees the entry.
    added_.store(added + 1, std::memory_order_release);
}

std::vector<CMixerBlockTime> CBlockTimeLog::take() {
    const std::uint64_t end = added_.load(std::memory_order_acquire);
    const std::uint64_t from = taken_.load(std::memory_order_relaxed);
    std::vector<CMixerBlockTime> times;
    times.reserve(end - from);
    for (std::uint64_t i = from; i < end; ++i)
        times.push_back(slots_[i % kCapacity]);
    taken_.store(end, std::memory_order_release);
    return times;
}

void CBlockTimeLog::clear() {
    // Neither add nor take may run meanwhile: between the stores added_ can be below taken_, and
    // the unsigned difference wraps.
    added_.store(0);
    taken_.store(0);
}
