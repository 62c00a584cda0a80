#pragma once

#include "dialogs/DlgTextBase.h"

#include <string>

inline constexpr UINT kDlgNotesTemplate = 427;

// The session's free-text notes, edited in place: every way of closing keeps the text.
class CDlgNotes : public CDlgTextBase {
public:
    explicit CDlgNotes(std::string& notes, CWnd* owner = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;

private:
    void onTextFocus();

    std::string& m_notes;
    CUiControlButtonText m_close;
};
