#pragma once

#include "core/engine/Recorder.h"
#include "dialogs/DeviceList.h"
#include "platform/audio/DeviceWatch.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlLabel.h"
#include "ui/UiDialog.h"

#include <array>
#include <memory>

class CAudioOptions;

namespace platform::cd {
class DriveAccess;
}

inline constexpr UINT kDlgOptionsTemplate = 421;
inline constexpr UINT_PTR kOptionsRefreshTimer = 1;
inline constexpr UINT kOptionsRefreshMs = 1000;
// The device-change message's event code for "the set of devices changed".
inline constexpr WPARAM kDevicesChanged = 7;

// Where the dialog finds the devices: the audio layer and the machine's burners unless a
// test scripts them.
struct COptionsDevices {
    DeviceLister outputs;    // asked from index 1 on
    DeviceLister recordings; // asked from index 0 on
    platform::cd::DriveAccess* drives = nullptr;
    // Watches the sound server for devices coming and going.
    bool watchServer = true;
};
COptionsDevices programOptionsDevices();

// The devices, recording channels, sample rate, export format, video monitor and default
// folders. Each choice goes into the options at once, the devices and the rate take effect
// at once, and the whole record is saved when the dialog closes.
class CDlgOptions : public CUiDialog {
public:
    explicit CDlgOptions(CWnd* owner = nullptr, COptionsDevices devices = programOptionsDevices());
    ~CDlgOptions() override;

    CAudioOptions* options = nullptr;

    const CRecorder& testRecorder() const { return m_recorder; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnCancel() override;
    void OnOK() override {}
    void OnDestroy();

private:
    enum List {
        recording,
        channels,
        playback,
        burner,
        quality,
        format,
        compress,
        samples,
        monitor
    };
    static constexpr int kListCount = 9;

    void fillRecordingDevices();
    void fillPlaybackDevices();
    void fillBurners();
    void showCompression();
    void selectionChanged(List list);
    void openTestRecorder();
    void reopenOutput();
    void chooseFolder(const char* valueName, const char* title, CUiControlLabel& label);
    LRESULT OnDeviceChange(WPARAM event, LPARAM);

    COptionsDevices m_devices;
    CRecorder m_recorder;
    std::unique_ptr<platform::audio::DeviceWatch> m_watch;
    std::array<CUiControlDroplist, kListCount> m_lists;
    std::array<CUiControlLabel, 11> m_titles;
    CUiControlLabel m_uncompress;
    CUiControlLabel m_recordingFolder;
    CUiControlLabel m_exportFolder;
    CUiControlButtonText m_recordingBrowse;
    CUiControlButtonText m_exportBrowse;
    CUiControlButtonText m_close;
    CUiControlButtonText m_help;
};
