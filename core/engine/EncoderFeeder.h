#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

#include "platform/audio/RingBuffer.h"

namespace platform::audio {
class PipeEncoder;
}

// Feeds a command-line encoder's pipe from a thread of its own through a ring, so that the
// thread that renders goes on while the encoder reads; it waits only when the encoder is a
// whole ring behind.
class CEncoderFeeder {
public:
    // The pipe outlives the feeder.
    CEncoderFeeder(platform::audio::PipeEncoder& pipe, std::size_t capacity);
    // Abandons what is still queued.
    ~CEncoderFeeder();
    CEncoderFeeder(const CEncoderFeeder&) = delete;
    CEncoderFeeder& operator=(const CEncoderFeeder&) = delete;

    // Queues the bytes; false (with the pipe's error code on this thread) once a write to the
    // pipe failed.
    bool write(const void* data, std::size_t bytes);
    // Waits until everything queued went into the pipe and ends the thread; false as write.
    bool finish();

private:
    void run();
    void stopThread();
    bool report() const;

    platform::audio::PipeEncoder& pipe_;
    platform::audio::RingBuffer ring_;
    std::atomic<bool> closing_ = false;
    std::atomic<bool> abandoned_ = false;
    std::atomic<bool> failed_ = false;
    std::atomic<int> errorCode_ = 0;
    std::thread thread_;
};
