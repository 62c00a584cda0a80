#include "core/engine/EncoderFeeder.h"

#include <algorithm>
#include <vector>

#include "platform/audio/AudioError.h"
#include "platform/audio/PipeEncoder.h"

namespace audio = platform::audio;

namespace {
// Bytes the feeder hands to the pipe at once.
constexpr std::size_t kPieceBytes = 64 * 1024;
} // namespace

CEncoderFeeder::CEncoderFeeder(audio::PipeEncoder& pipe, std::size_t capacity)
    : pipe_(pipe), ring_(capacity, 0), thread_([this] { run(); }) {}

CEncoderFeeder::~CEncoderFeeder() {
    abandoned_ = true;
    stopThread();
}

void CEncoderFeeder::stopThread() {
    if (!thread_.joinable())
        return;
    closing_.store(true, std::memory_order_release);
    ring_.wakeReader();
    thread_.join();
}

bool CEncoderFeeder::report() const {
    audio::setLastError(static_cast<audio::AudioError>(errorCode_.load()));
    return false;
}

bool CEncoderFeeder::write(const void* data, std::size_t bytes) {
    const auto* from = static_cast<const unsigned char*>(data);
    while (!failed_.load(std::memory_order_acquire)) {
        const std::size_t done = ring_.write(from, bytes);
        from += done;
        bytes -= done;
        if (bytes == 0)
            return true;
        // Read the signal before looking for room, so that a read in between wakes the wait.
        const std::uint32_t seen = ring_.readSignal().load(std::memory_order_acquire);
        if (ring_.writable() == 0 && !failed_.load(std::memory_order_acquire))
            ring_.readSignal().wait(seen, std::memory_order_acquire);
    }
    return report();
}

bool CEncoderFeeder::finish() {
    stopThread();
    return failed_.load(std::memory_order_acquire) ? report() : true;
}

void CEncoderFeeder::run() {
    std::vector<unsigned char> piece(kPieceBytes);
    while (!abandoned_.load(std::memory_order_acquire)) {
        const std::uint32_t seen = ring_.writeSignal().load(std::memory_order_acquire);
        const bool closing = closing_.load(std::memory_order_acquire);
        const std::size_t bytes = ring_.read(piece.data(), piece.size());
        if (bytes > 0) {
            if (!pipe_.write(piece.data(), bytes)) {
                errorCode_ = audio::getLastErrorCode();
                failed_.store(true, std::memory_order_release);
                // A writer waiting for room learns of the failure.
                ring_.wake();
                return;
            }
            continue;
        }
        if (closing)
            return;
        ring_.writeSignal().wait(seen, std::memory_order_acquire);
    }
}
