#pragma once

#include "ui/UiControlButtonText.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlTime.h"
#include "ui/UiDialog.h"

inline constexpr UINT kDlgSessionLengthTemplate = 503;

// "Session Length": the length in whole seconds, from 10 seconds to 24 hours.
class CDlgSessionLength : public CUiDialog {
public:
    static constexpr int kMinSeconds = 10;
    static constexpr int kMaxHours = 24;

    CDlgSessionLength();

    int length = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The time box's committed text becomes the length, brought into the allowed range.
    void takeCommitted(std::string& text);

    CUiControlLabel m_prompt;
    CUiControlLabel m_units;
    CUiControlTime m_time;
    CUiControlLabel m_explanation;
    CUiControlButtonText m_ok;
    CUiControlButtonText m_cancel;
    CUiControlButtonText m_help;
};
