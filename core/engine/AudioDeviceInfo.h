#pragma once

#include <string>

// Describes output device `device` (1, 2, 3 ... are the sound server's devices); false past
// the last one, which ends a device list.
bool getAudioDeviceInfo(int device, std::string& name, bool& isDefault, bool& isEnabled);
