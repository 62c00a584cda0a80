#include "online/OrvenUpdateDlg.h"

#include "core/base/TimeTexts.h"
#include "online/SoftwareUpdater.h"
#include "online/WebService.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/Services.h"
#include "platform/window/WinApi.h"
#include "platform/window/WindowSystem.h"
#include "res/ProgramIcon.h"
#include "res/Resource.h"
#include "res/UpdateDialogTemplate.h"

#include <cstdio>
#include <memory>

namespace {

constexpr UINT kMessageProgress = WM_APP + 0x101;
constexpr UINT kMessageDone = WM_APP + 0x102;

constexpr std::uint64_t kGigabyte = 1073741824;
constexpr std::uint64_t kMegabyte = 1048576;

constexpr const char* kDescription =
    "A new software update is available.\n\n"
    "- Click 'Update Now' to download and install the new software update.\n"
    "- Click What's New to read more about the recent changes in the software.\n\n"
    "Update now to stay current with the latest software improvements.";

std::string versionText(int major, int minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

} // namespace

COrvenUpdateDlg::COrvenUpdateDlg(CSoftwareUpdater& updater)
    : CUiDialog(IDD_UPDATE_DIALOG), m_updater(updater) {
    registerUpdateDialogTemplate();
    m_updater.setCallbacks(onDownloadProgress, onDownloadDone, this);
    mapCommand(IDC_UPDATE_NOW, [this] { OnUpdateNow(); });
    mapCommand(IDC_UPDATE_CANCEL, [this] {
        m_code = CSoftwareUpdater::kDeclined;
        m_updater.cancel();
    });
    mapCommand(IDC_UPDATE_REMIND_LATER, [this] { EndDialog(2); });
    mapCommand(IDC_UPDATE_WHATS_NEW, [this] { OnWhatsNew(); });
    mapMessage(kMessageProgress, [this](WPARAM wParam, LPARAM) -> LRESULT {
        const std::unique_ptr<Progress> progress = platform::window::ownedPayload<Progress>(wParam);
        showProgress(*progress);
        return 0;
    });
    mapMessage(kMessageDone, [this](WPARAM wParam, LPARAM) -> LRESULT {
        downloadDone(static_cast<int>(wParam));
        return 0;
    });
}

void COrvenUpdateDlg::setVersions(int installedMajor, int installedMinor, int availableMajor,
                                  int availableMinor) {
    m_installedMajor = installedMajor;
    m_installedMinor = installedMinor;
    m_availableMajor = availableMajor;
    m_availableMinor = availableMinor;
    m_active = true;
    m_code = CSoftwareUpdater::kDeclined;
}

int COrvenUpdateDlg::getResult() {
    m_active = false;
    return m_launched ? CSoftwareUpdater::kUpdaterStarted : m_code;
}

void COrvenUpdateDlg::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPDATE_INSTALLED_CAPTION, m_installedCaption);
    DDX_Control(pDX, IDC_UPDATE_INSTALLED, m_installed);
    DDX_Control(pDX, IDC_UPDATE_AVAILABLE_CAPTION, m_availableCaption);
    DDX_Control(pDX, IDC_UPDATE_AVAILABLE, m_available);
    DDX_Control(pDX, IDC_UPDATE_DESCRIPTION, m_description);
    DDX_Control(pDX, IDC_UPDATE_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_UPDATE_TIME_CAPTION, m_timeCaption);
    DDX_Control(pDX, IDC_UPDATE_TIME, m_time);
    DDX_Control(pDX, IDC_UPDATE_SIZE_CAPTION, m_sizeCaption);
    DDX_Control(pDX, IDC_UPDATE_SIZE, m_size);
    DDX_Control(pDX, IDC_UPDATE_NOW, m_updateNow);
    DDX_Control(pDX, IDC_UPDATE_WHATS_NEW, m_whatsNew);
    DDX_Control(pDX, IDC_UPDATE_REMIND_LATER, m_remindLater);
    DDX_Control(pDX, IDC_UPDATE_CANCEL, m_cancel);
}

BOOL COrvenUpdateDlg::OnInitDialog() {
    CUiDialog::OnInitDialog();
    SetIcon(loadProgramIcon(IDR_MAINFRAME), TRUE);
    m_installedCaption.setStyle(false, true, true);
    m_availableCaption.setStyle(false, true, true);
    for (CUiControlLabel* value : {&m_installed, &m_available, &m_size, &m_time})
        value->setStyle(false, true, false);
    m_description.setStyle(false, false, false);
    m_installed.setShownText(versionText(m_installedMajor, m_installedMinor));
    m_available.setShownText(versionText(m_availableMajor, m_availableMinor));
    m_updateNow.ShowWindow(SW_SHOW);
    // The description spans the progress bar's margins.
    CRect bar, text, client;
    m_progress.GetWindowRect(&bar);
    ScreenToClient(&bar);
    m_description.GetWindowRect(&text);
    ScreenToClient(&text);
    GetClientRect(&client);
    m_description.MoveWindow(bar.left, text.top, client.Width() - 2 * bar.left, text.Height());
    m_description.setText(kDescription);
    return TRUE;
}

BOOL COrvenUpdateDlg::PreTranslateMessage(MSG* pMsg) {
    // Escape never ends or cancels a running download; only the Cancel button does.
    const bool key =
        pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP || pMsg->message == WM_CHAR;
    if (m_downloading && key && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    return CUiDialog::PreTranslateMessage(pMsg);
}

void COrvenUpdateDlg::OnCancel() {
    if (m_downloading)
        m_updater.cancel();
    else
        EndDialog(2);
}

void COrvenUpdateDlg::OnUpdateNow() {
    for (CWnd* shown : std::initializer_list<CWnd*>{&m_timeCaption, &m_time, &m_sizeCaption,
                                                    &m_size, &m_progress})
        shown->ShowWindow(SW_SHOW);
    m_remindLater.ShowWindow(SW_HIDE);
    m_description.ShowWindow(SW_HIDE);
    m_downloading = true;
    m_postTarget = m_hWnd;
    m_startTick = nowMs();
    m_updater.startDownload();
    m_updateNow.ShowWindow(SW_HIDE);
    m_whatsNew.ShowWindow(SW_HIDE);
    m_cancel.ShowWindow(SW_SHOW);
}

void COrvenUpdateDlg::OnWhatsNew() {
    const std::string page = getWhatsNewUrl();
    if (auto& desktop = platform::window::services().desktop; desktop && !page.empty())
        desktop->openUri(page);
}

void COrvenUpdateDlg::onDownloadProgress(void* dialog, std::uint64_t remaining, double fraction) {
    auto* self = static_cast<COrvenUpdateDlg*>(dialog);
    platform::window::postOwned(self->m_postTarget, kMessageProgress,
                                std::make_unique<Progress>(Progress{remaining, fraction}));
}

void COrvenUpdateDlg::onDownloadDone(void* dialog, int code) {
    auto* self = static_cast<COrvenUpdateDlg*>(dialog);
    ::PostMessage(self->m_postTarget, kMessageDone, WPARAM(code), 0);
}

std::string COrvenUpdateDlg::formatRemaining(std::uint64_t remaining) {
    char text[32] = {};
    if (remaining > kGigabyte)
        std::snprintf(text, sizeof(text), "%.1f%s", double(remaining) / double(kGigabyte), "GB");
    else if (remaining > kMegabyte)
        std::snprintf(text, sizeof(text), "%.0f%s", double(remaining) / double(kMegabyte), "MB");
    return text;
}

void COrvenUpdateDlg::showProgress(const Progress& progress) {
    if (!m_active)
        return;
    m_progress.setProgress(progress.fraction);
    if (progress.remaining == 0) {
        m_size.setText("");
        m_time.setText("");
        return;
    }
    m_time.setText(formatDuration(progress.fraction, m_startTick, nowMs()));
    m_size.setText(formatRemaining(progress.remaining));
}

void COrvenUpdateDlg::downloadDone(int code) {
    if (!m_active)
        return;
    m_active = false;
    m_code = code;
    m_downloading = false;
    if (code == CSoftwareUpdater::kUpdaterStarted) {
        // The file is checked once more right before the updater starts.
        m_code = m_updater.launchUpdater();
        m_launched = m_code == CSoftwareUpdater::kUpdaterStarted;
        EndDialog(m_launched ? 1 : 3);
    } else if (code == CSoftwareUpdater::kDeclined) {
        EndDialog(2);
    } else {
        EndDialog(3);
    }
}

std::int64_t COrvenUpdateDlg::nowMs() {
    auto& clock = platform::window::services().clock;
    return clock ? clock->nowMs() : 0;
}
