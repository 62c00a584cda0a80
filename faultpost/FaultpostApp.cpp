/*
 * Does the sender's whole work inside InitInstance, which returns FALSE on each path because no
 * main message loop has to follow the modal dialog.
 */
#include "faultpost/FaultpostApp.h"

#include "faultpost/FaultpostDlg.h"
#include "faultpost/ReportUploader.h"

#include <cstdio>

CFaultpostApp::CFaultpostApp(std::function<bool()> openDisplay, std::string folder)
    : m_openDisplay(std::move(openDisplay)), m_folder(std::move(folder)) {}

BOOL CFaultpostApp::InitInstance() {
    CReportUploader uploader(m_folder);
    if (uploader.sendLastCrash())
        return FALSE;
    if (!m_openDisplay || !m_openDisplay()) {
        std::fprintf(stderr, "%s\n", kFaultpostFailedMessage);
        m_exitCode = 1;
        return FALSE;
    }
    CFaultpostDlg dialog(m_folder);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog is a local variable; the pointer must not outlive it.
    m_pMainWnd = nullptr;
    return FALSE;
}
