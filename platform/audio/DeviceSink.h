#pragma once

#include "platform/audio/RingBuffer.h"
#include "platform/audio/SampleFormat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio::detail {

class PulseClient;

// The device end of a playback stream: takes data from the stream's ring at the device's pace
// and tells how much of it has been heard. Its consumer never allocates, locks or logs.
class DeviceSink {
public:
    virtual ~DeviceSink() = default;
    virtual bool start() = 0;
    virtual void pause() = 0;
    // Data bytes heard so far (latency taken off), including the time since the last update.
    virtual std::uint64_t playedBytes() const = 0;
    // Bytes of silence written in place of data the ring did not hold in time.
    virtual std::uint64_t paddedBytes() const = 0;
};

// Sink on a server device (empty name: the default sink); null with the error code set when
// the server refuses the stream.
std::unique_ptr<DeviceSink> openPulseSink(std::shared_ptr<PulseClient> client,
                                          const std::string& device, const StreamFormat& format,
                                          unsigned latencyMs, RingBuffer& ring);
std::unique_ptr<DeviceSink> openNullSink(const StreamFormat& format, RingBuffer& ring);

} // namespace platform::audio::detail
