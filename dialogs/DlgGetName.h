#pragma once

#include "ui/ControlButtonText.h"
#include "ui/ControlEdit.h"
#include "ui/ControlLabel.h"
#include "ui/UiDialog.h"

#include <string>

inline constexpr UINT kDlgGetNameTemplate = 326;

// A one-line name entry for segment, track and preset names.
class CDlgGetName : public CUiDialog {
public:
    static constexpr int kPromptId = 1040;
    static constexpr int kNameId = 1266;

    CDlgGetName();

    bool centred = true; // false: the top-left corner 10 pixels right of and below the pointer
    std::string prompt;
    std::string name;

    CUiControlEdit& nameBox() { return m_name; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    LRESULT onValueCommitted(WPARAM text, LPARAM);

    CUiControlLabel m_prompt;
    CUiControlEdit m_name;
    CUiControlButtonText m_ok;
    CUiControlButtonText m_cancel;
    // Closing takes the focus from the box, which commits its text once more.
    bool m_ended = false;
};
