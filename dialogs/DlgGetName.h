#pragma once

#include "ui/UiControlButtonText.h"
#include "ui/UiControlEdit.h"
#include "ui/UiControlLabel.h"
#include "ui/UiDialog.h"

#include <string>

inline constexpr UINT kDlgGetNameTemplate = 326;

// A one-line name entry for segments, tracks and presets. Not centred, it opens just right
// of and below the pointer, where the user was working.
class CDlgGetName : public CUiDialog {
public:
    explicit CDlgGetName(CWnd* owner = nullptr);

    // Asks with a prompt, starting from name, and gives the entered name back in it; false
    // when the user cancelled.
    static bool ask(CWnd* owner, const std::string& prompt, std::string& name);

    bool centred = true;
    std::string prompt;
    std::string name;

    CUiControlEdit& nameBox() { return m_edit; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    LRESULT onValueCommitted(WPARAM text, LPARAM);

    CUiControlLabel m_prompt;
    CUiControlEdit m_edit;
    CUiControlButtonText m_ok;
    CUiControlButtonText m_cancel;
    bool m_ended = false;
};
