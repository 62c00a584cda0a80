#include "core/engine/AudioDeviceInfo.h"

#include "platform/audio/AudioDevices.h"

bool getAudioDeviceInfo(int device, std::string& name, bool& isDefault, bool& isEnabled) {
    platform::audio::DeviceInfo info;
    if (!platform::audio::getOutputDeviceInfo(device, info))
        return false;
    name = info.name;
    isDefault = info.isDefault;
    isEnabled = info.isEnabled;
    return true;
}
