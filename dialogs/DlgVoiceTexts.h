#pragma once

#include "dialogs/DlgTextBase.h"

#include <string>

inline constexpr UINT kDlgVoiceTextsTemplate = 429;

// The scripts of the session's voice segments, to read and copy.
class CDlgVoiceTexts : public CDlgTextBase {
public:
    explicit CDlgVoiceTexts(std::string text, CWnd* owner = nullptr);

    static constexpr int kCopyId = 1245;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void onCopy();
    void onTextFocus();

    std::string m_text;
    CUiControlButtonText m_copy;
    CUiControlButtonText m_close;
};
