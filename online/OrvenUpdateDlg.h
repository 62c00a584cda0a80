#pragma once

#include "ui/UiControlButtonText.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlProgress.h"
#include "ui/UiDialog.h"

#include <cstdint>
#include <string>

class CSoftwareUpdater;

// The "Software Update" dialog: offers the available version and, on "Update now",
// downloads it with progress through its updater and hands it over. The download thread
// only posts to the dialog, which drops what arrives after it ended.
class COrvenUpdateDlg : public CUiDialog {
public:
    explicit COrvenUpdateDlg(CSoftwareUpdater& updater);

    void setVersions(int installedMajor, int installedMinor, int availableMajor,
                     int availableMinor);
    // 0 when the updater was started, else the code that ended the dialog.
    int getResult();

    // Called on the download thread.
    static void onDownloadProgress(void* dialog, std::uint64_t remaining, double fraction);
    static void onDownloadDone(void* dialog, int code);

    // Size remaining as shown: "1.5GB", "12MB", or empty below a megabyte.
    static std::string formatRemaining(std::uint64_t remaining);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;

private:
    struct Progress {
        std::uint64_t remaining;
        double fraction;
    };

    void OnUpdateNow();
    void OnWhatsNew();
    void showProgress(const Progress& progress);
    void downloadDone(int code);
    static std::int64_t nowMs();

    CSoftwareUpdater& m_updater;
    int m_installedMajor = 0;
    int m_installedMinor = 0;
    int m_availableMajor = 0;
    int m_availableMinor = 0;
    bool m_active = false;
    bool m_launched = false;
    bool m_downloading = false;
    int m_code = 1;
    std::int64_t m_startTick = 0;
    // Where the download thread posts; set before it starts and not changed after.
    HWND m_postTarget = nullptr;

    CUiControlLabel m_installedCaption, m_installed, m_availableCaption, m_available;
    CUiControlLabel m_description, m_timeCaption, m_time, m_sizeCaption, m_size;
    CUiControlProgress m_progress;
    CUiControlButtonText m_updateNow, m_whatsNew, m_remindLater, m_cancel;
};
