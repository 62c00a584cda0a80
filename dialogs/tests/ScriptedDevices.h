/*
 * Wraps a test's vector of devices in a lister callback that fills in the name and flags of one
 * device per call.
 */
#pragma once

#include "dialogs/DeviceList.h"

#include <string>
#include <vector>

struct ScriptedDevice {
    std::string name;
    bool isDefault = false;
    bool isEnabled = true;
};

// Answers from the devices as they are at each call, numbered from firstIndex.
inline DeviceLister scriptedDevices(const std::vector<ScriptedDevice>& devices, int firstIndex) {
    // The vector is captured by reference, so it must outlive the lister.
    return [&devices, firstIndex](int index, std::string& name, bool& isDefault, bool& isEnabled) {
        // With firstIndex -1, index -1 gives position 0, the first device.
        const int position = index - firstIndex;
        if (position < 0 || position >= static_cast<int>(devices.size()))
            return false;
        name = devices[position].name;
        isDefault = devices[position].isDefault;
        isEnabled = devices[position].isEnabled;
        return true;
    };
}
