/*
 * Checks how a combo box is filled with audio devices and which row is selected afterwards. Each
 * row carries the device's stored value as item data, so skipping disabled devices does not change
 * what the remaining rows mean. A selection is read back through that data and can be passed to
 * the next fill.
 */
#include "dialogs/DeviceList.h"

#include "platform/testhost/TestHost.h"
#include "platform/window/ComboBox.h"

#include "ScriptedDevices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ListStage {
    platform::testhost::TestHost host;
    CWnd window;
    CComboBox list;
    ListStage() {
        window.Create(nullptr, "list", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 210, 30), &window, 5);
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetCount(); ++row) {
            std::string text;
            list.GetLBText(row, text);
            texts.push_back(text);
        }
        return texts;
    }
    // Needs a selected row; the refill check calls it only for cases that expect a device row.
    std::string selectedText() const {
        std::string text;
        list.GetLBText(list.GetCurSel(), text);
        return text;
    }
};

} // namespace

TEST(DeviceList, RowsCarryTheirStoredValueSoADisabledDeviceShiftsNothing) {
    const std::vector<ScriptedDevice> devices = {
        {"Speakers", true}, {"Unplugged", false, false}, {"USB"}};
    struct Case {
        int firstIndex;
        std::vector<std::intptr_t> values; // of the default entry and the two devices
    };
    // Output devices start at library index 1 and store index - 1; recording devices
    // start at 0 and store the index.
    for (const Case& c : {Case{1, {-1, 0, 2}}, Case{0, {-1, 0, 2}}}) {
        // The disabled device gets no row but still uses up its number, so USB keeps 2 while
        // sitting in row 2 behind Speakers with 0. Both starting indexes must give the same stored
        // values.
        ListStage stage;
        fillDeviceList(stage.list, "Default playback device", c.firstIndex,
                       scriptedDevices(devices, c.firstIndex), -1);
        EXPECT_EQ(stage.rows(),
                  (std::vector<std::string>{"Default playback device", "Speakers", "USB"}));
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(static_cast<std::intptr_t>(stage.list.GetItemData(row)), c.values[row]);
            stage.list.SetCurSel(row);
            // Row 1 yields 0, which shows that the result comes from the item data and not from
            // the row position.
            EXPECT_EQ(selectedStoredDevice(stage.list), c.values[row]);
        }
    }
}

// A stored value without a row falls back to the device marked as default, not to the entry in row
// 0. If no device is marked, nothing is selected, even though row 0 exists.
TEST(DeviceList, SelectsTheStoredDeviceElseTheSystemDefault) {
    struct Case {
        const char* what;
        std::vector<ScriptedDevice> devices;
        int stored;
        int row; // -1: nothing selected
    };
    const std::vector<Case> cases = {
        {"the default entry", {{"A"}, {"B", true}}, -1, 0},
        {"a device past a disabled one", {{"A"}, {"off", false, false}, {"C"}}, 2, 2},
        {"the disabled device itself", {{"A", true}, {"off", false, false}}, 1, 1},
        {"a vanished device", {{"A"}, {"B", true}}, 5, 2},
        {"a vanished device, no default marked", {{"A"}, {"B"}}, 5, -1},
        {"no device at all", {}, 0, -1},
    };
    for (const Case& c : cases) {
        ListStage stage;
        fillDeviceList(stage.list, "Default recording device", 0, scriptedDevices(c.devices, 0),
                       c.stored);
        EXPECT_EQ(stage.list.GetCurSel(), c.row) << c.what;
        // Refilling keeps the choice where the devices did not change.
        if (c.row > 0) {
            const std::string before = stage.selectedText();
            // Passes the current selection back as the stored value. After a fallback this is the
            // chosen device: stored 5 selected B, which carries 1, and 1 finds B again.
            fillDeviceList(stage.list, "Default recording device", 0, scriptedDevices(c.devices, 0),
                           selectedStoredDevice(stage.list));
            EXPECT_EQ(stage.selectedText(), before) << c.what;
        }
    }
}
