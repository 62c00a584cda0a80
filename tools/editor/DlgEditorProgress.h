#pragma once

#include "ui/UiControlButtonText.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlProgress.h"
#include "ui/UiDialog.h"

#include <string>

// The modeless window that shows the progress of a load or save and offers Cancel.
class CDlgEditorProgress : public CUiDialog {
public:
    CDlgEditorProgress();

    bool create(CWnd* owner);
    // The label shows text and "..."; the cancelled flag is cleared.
    void setText(const std::string& text);
    void setProgress(double fraction);
    bool isCancelled() const { return m_cancelled; }
    std::string getText() const { return m_label.getText(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { m_cancelled = true; }

private:
    CUiControlLabel m_label;
    CUiControlProgress m_progress;
    CUiControlButtonText m_cancel;
    bool m_cancelled = false;
};
