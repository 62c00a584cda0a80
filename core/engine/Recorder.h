#pragma once

#include "platform/audio/CaptureStream.h"

#include <cstdint>
#include <memory>
#include <string>

// Opens a recording device and delivers captured stereo float frames to a callback every
// 10 ms, on the recording thread of the audio layer (never the sound server's own thread).
class CRecorder {
public:
    // Gets `bytes` of interleaved stereo floats; returning false ends the capture.
    using RecordProc = bool (*)(const float* data, std::uint32_t bytes, void* user);

    CRecorder() = default;
    ~CRecorder() { close(); }
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;

    // device -1 is the default; shows "Recorder" messages and returns false on failure.
    bool start(int device, unsigned sampleRate, RecordProc callback, void* user);
    void close();
    // The device the capture runs on; -1 when none.
    int getCurrentDevice() const { return currentDevice_; }
    // Recording device `index` (0, 1, ...); false past the last one.
    static bool getDeviceInfo(int index, std::string& name, bool& isDefault, bool& isEnabled);
    // The left input peak of the last 10 ms, 0..1; -1 without a current device.
    double getLevel() const;
    // The capture's counts of delivered and lost frames; zeros without a capture.
    platform::audio::CaptureStream::Counters getCaptureCounters() const;

private:
    std::unique_ptr<platform::audio::CaptureStream> capture_;
    int device_ = -1;
    int currentDevice_ = -1;
};
