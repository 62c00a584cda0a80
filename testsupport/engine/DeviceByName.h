#pragma once

#include "platform/audio/AudioDevices.h"
#include "platform/audio/CaptureStream.h"

#include <string>

namespace testsupport {

// Tests running beside one another add and remove null sinks of their own, which moves the
// device indexes between a lookup and the open. These open a device by its server name and
// take the open again until the index still names that device afterwards.

inline bool openOutputByName(const std::string& id, unsigned rate) {
    namespace audio = platform::audio;
    for (int attempt = 0; attempt < 5; ++attempt) {
        int output = -1;
        audio::DeviceInfo device;
        for (int i = 1; audio::getOutputDeviceInfo(i, device); ++i)
            if (device.id == id)
                output = i;
        audio::OutputInfo info;
        if (output > 0 && audio::initOutput(output, rate) && audio::getOutputInfo(info) &&
            !info.isNull && audio::getOutputDeviceInfo(info.device, device) && device.id == id)
            return true;
        audio::freeOutput();
    }
    return false;
}

inline bool openInputByName(const std::string& id) {
    namespace audio = platform::audio;
    for (int attempt = 0; attempt < 5; ++attempt) {
        int input = -1;
        audio::DeviceInfo device;
        for (int i = 0; audio::getInputDeviceInfo(i, device); ++i)
            if (device.id == id)
                input = i;
        if (input >= 0 && audio::initInput(input) &&
            audio::getInputDeviceInfo(audio::getInputDevice(), device) && device.id == id)
            return true;
        audio::freeInput();
    }
    return false;
}

} // namespace testsupport
