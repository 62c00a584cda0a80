#pragma once

#include <functional>
#include <string>

class CComboBox;

// Describes device `index` of the audio layer; false past the last one.
using DeviceLister =
    std::function<bool(int index, std::string& name, bool& isDefault, bool& isEnabled)>;

// Fills a device list: the default entry, then every enabled device from `firstIndex` on.
// Each row carries its device's stored value as item data (library index - firstIndex; -1
// for the default entry), so that devices left out do not shift the others. The row of the
// stored value is selected; when no row has it, the row of the device that the system marks
// as default (nothing when none is marked).
void fillDeviceList(CComboBox& list, const std::string& defaultEntry, int firstIndex,
                    const DeviceLister& lister, int stored);

// The stored value of the selected row; -1 (the default) when nothing is selected.
int selectedStoredDevice(const CComboBox& list);
