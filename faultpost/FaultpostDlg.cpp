/*
 * Connects the window's two buttons to one uploader, which lives as long as the dialog and so
 * serves repeated attempts.
 */
#include "faultpost/FaultpostDlg.h"

#include "faultpost/res/FaultpostResource.h"
#include "platform/window/Cursor.h"
#include "platform/window/Services.h"
#include "res/ProgramIcon.h"
#include "res/Resource.h"

CFaultpostDlg::CFaultpostDlg(std::string folder)
    : CDialogEx(IDD_FAULTPOST_DIALOG), m_uploader(std::move(folder)) {
    // The template must be registered before the dialog is created from its number.
    registerFaultpostTemplates();
    mapCommand(IDC_OPEN_FOLDER, [this] { OnOpenFolder(); });
    mapCommand(IDC_UPLOAD, [this] { OnUpload(); });
}

BOOL CFaultpostDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    SetIcon(loadProgramIcon(IDR_MAINFRAME), TRUE);
    return TRUE;
}

void CFaultpostDlg::OnOpenFolder() {
    if (auto& desktop = platform::window::services().desktop)
        desktop->showInFolder(m_uploader.folder(), {});
}

void CFaultpostDlg::OnUpload() {
    // sendLastCrash blocks until the transfer ends, hence the wait cursor around it.
    const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const bool sent = m_uploader.sendLastCrash();
    SetCursor(previous);
    auto& boxes = platform::window::services().messageBoxes;
    if (sent) {
        if (boxes)
            boxes->show(this, "Upload successful", "Upload successful", MB_OK);
        // A success ends the dialog even without a message box service; a failure leaves it open
        // for another try.
        EndDialog(IDOK);
    } else if (boxes) {
        boxes->show(this, "Upload failed", "Upload failed", MB_OK | MB_ICONEXCLAMATION);
    }
}
