#include "core/engine/Recorder.h"

#include "core/engine/EngineMessage.h"
#include "platform/audio/AudioDevices.h"

namespace audio = platform::audio;

namespace {

void showRecorderError(const char* text) {
    showEngineMessage({"Recorder", text,
                       "Please check the recording device or set the correct device in the "
                       "Options window."});
}

} // namespace

bool CRecorder::start(int device, unsigned sampleRate, RecordProc callback, void* user) {
    close();
    device_ = device;
    if (!audio::initInput(device)) {
        showRecorderError("Failed to initialize the recorder.");
        return false;
    }
    currentDevice_ = audio::getInputDevice();
    if (currentDevice_ < 0) {
        audio::freeInput();
        showRecorderError("Failed to get the recording device.");
        return false;
    }
    capture_ = audio::CaptureStream::start(sampleRate, [callback, user](const float* frames,
                                                                        std::size_t count) {
        return callback == nullptr || callback(frames, static_cast<std::uint32_t>(count * 8), user);
    });
    if (!capture_) {
        audio::freeInput();
        currentDevice_ = -1;
        showRecorderError("Failed to start the recording device.");
        return false;
    }
    return true;
}

void CRecorder::close() {
    if (capture_) {
        capture_.reset();
        audio::freeInput();
    }
    currentDevice_ = -1;
}

bool CRecorder::getDeviceInfo(int index, std::string& name, bool& isDefault, bool& isEnabled) {
    audio::DeviceInfo info;
    if (!audio::getInputDeviceInfo(index, info))
        return false;
    name = info.name;
    isDefault = info.isDefault;
    isEnabled = info.isEnabled;
    return true;
}

double CRecorder::getLevel() const {
    if (currentDevice_ < 0 || !capture_)
        return -1.0;
    return capture_->leftPeak();
}

platform::audio::CaptureStream::Counters CRecorder::getCaptureCounters() const {
    return capture_ ? capture_->counters() : platform::audio::CaptureStream::Counters{};
}
