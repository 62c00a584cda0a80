#pragma once

#include "ui/UiControlButtonText.h"
#include "ui/UiControlCheckbox.h"
#include "ui/UiControlEdit.h"
#include "ui/UiControlLabel.h"
#include "ui/UiDialog.h"

#include <string>

inline constexpr UINT kDlgGraphEditTemplate = 481;

// "Graph Point": the value of one point of a curve, and whether the whole curve flattens
// to it. The caller checks the range and may ask again.
class CDlgGraphEdit : public CUiDialog {
public:
    CDlgGraphEdit();

    std::string valueText;
    bool flatten = false;
    bool twoDecimals = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CUiControlLabel m_prompt;
    CUiControlEdit m_value;
    CUiControlCheckbox m_flatten;
    CUiControlButtonText m_ok;
    CUiControlButtonText m_cancel;
};
