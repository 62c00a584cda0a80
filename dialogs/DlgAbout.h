#pragma once

#include "ui/UiControlButtonText.h"
#include "ui/UiControlLabel.h"
#include "ui/UiDialog.h"

inline constexpr UINT kDlgAboutTemplate = 100;

// The program's banner and version.
class CDlgAbout : public CUiDialog {
public:
    explicit CDlgAbout(CWnd* owner = nullptr);

    // "Version: 7.9" from the program's major and minor version.
    static std::string versionText();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint();

private:
    CUiControlLabel m_version;
    CUiControlButtonText m_ok;
};
