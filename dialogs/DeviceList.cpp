/*
 * Fills a combo box with audio devices and reads the choice back, with the stored value travelling
 * as each row's item data.
 */
#include "dialogs/DeviceList.h"

#include "platform/window/ComboBox.h"

#include <cstdint>

namespace {

// Widening through the signed type keeps -1 intact on the way back to int.
std::uintptr_t asItemData(int stored) {
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(stored));
}

} // namespace

void fillDeviceList(CComboBox& list, const std::string& defaultEntry, int firstIndex,
                    const DeviceLister& lister, int stored) {
    list.ResetContent();
    list.SetItemData(list.AddString(defaultEntry), asItemData(-1));
    // Here -1 means that no row has matched yet.
    int storedRow = stored == -1 ? 0 : -1;
    int systemDefaultRow = -1;
    std::string name;
    bool isDefault = false, isEnabled = false;
    for (int index = firstIndex; lister && lister(index, name, isDefault, isEnabled); ++index) {
        if (!isEnabled)
            continue;
        // Disabled devices still use up a value: with firstIndex 1 and devices 1 and 2 disabled,
        // device 3 gets value 2 in row 1.
        const int value = index - firstIndex;
        const int row = list.AddString(name);
        list.SetItemData(row, asItemData(value));
        if (value == stored)
            storedRow = row;
        if (isDefault && systemDefaultRow < 0)
            systemDefaultRow = row;
    }
    list.SetCurSel(storedRow >= 0 ? storedRow : systemDefaultRow);
}

int selectedStoredDevice(const CComboBox& list) {
    const int row = list.GetCurSel();
    return row < 0 ? -1 : static_cast<int>(static_cast<std::intptr_t>(list.GetItemData(row)));
}
