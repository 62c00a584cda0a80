#pragma once

#include "faultpost/ReportUploader.h"
#include "platform/window/Dialog.h"

// The window shown when the automatic upload failed: it retries the upload or opens the
// crash-report folder. The close box ends it.
class CFaultpostDlg : public CDialogEx {
public:
    explicit CFaultpostDlg(std::string folder = {});

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}

private:
    void OnOpenFolder();
    void OnUpload();

    CReportUploader m_uploader;
};
