#pragma once

#include <string>

#include "tools/export/DlgExportEnd.h"
#include "tools/export/ExportRender.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlProgress.h"
#include "ui/UiDialog.h"

class COrvenDoc;

inline constexpr UINT kDlgExportTemplate = 428;

// Shows an export while it renders: run modally, it starts the export once it is shown,
// keeps the session out of reach of the owner until the end, asks before a Cancel and ends
// itself; a completed export goes on to "End of Export".
class CDlgExport : public CUiDialog {
public:
    CDlgExport(COrvenDoc& doc, std::string path, CWnd* owner = nullptr);

    CExportRender& render() { return m_render; }
    // The background-video job that "End of Export" offers; empty: none.
    CDlgExportEnd::VideoJob videoJob;
    CExportRender::Result getResult() const { return m_result; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnOK() override {}
    void OnCancel() override;

private:
    void runExport();
    void showStarted(const CExportRender& render);
    void showProgress(double fraction, const std::string& remaining);

    COrvenDoc& m_doc;
    CExportRender m_render;
    CExportRender::Result m_result = CExportRender::Result::Failed;
    CUiControlLabel m_captions[4];
    CUiControlLabel m_file;
    CUiControlLabel m_format;
    CUiControlLabel m_length;
    CUiControlLabel m_remaining;
    CUiControlProgress m_progress;
    CUiControlButtonText m_cancel;
};
