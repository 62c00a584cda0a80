#pragma once

#include "platform/window/DialogTemplate.h"
#include "platform/window/Edit.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiDialog.h"

#include <string>

// A dialog around one large multi-line text (session notes, the transcript): the text in a
// larger font inside a grey box, and a Help button that opens its topic.
class CDlgTextBase : public CUiDialog {
public:
    CDlgTextBase(UINT templateId, std::string helpTopic, CWnd* owner);

    static constexpr int kTextId = 1014;
    static constexpr int kHelpId = 9;
    static constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

    // The text and Help; the dialog adds its own buttons on the row at y 218.
    static platform::window::DialogTemplate makeTemplate(const std::string& caption,
                                                         DWORD textStyle);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint();

    CEdit m_edit;

private:
    void onHelp();

    std::string m_helpTopic;
    CFont m_font;
    CRect m_box;
    CUiControlButtonText m_help;
};
