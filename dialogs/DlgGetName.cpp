#include "dialogs/DlgGetName.h"

#include "platform/window/DialogTemplate.h"
#include "ui/UiMessages.h"

namespace {

void registerGetNameTemplate() {
    static const bool registered = [] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 220;
        dialog.cy = 74;
        const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        dialog.items = {
            {"Static", "Enter name", CDlgGetName::kPromptId, WS_CHILD | WS_VISIBLE, 10, 8, 200, 12},
            {"NameBox", "", CDlgGetName::kNameId, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 24, 200,
             14},
            {"Button", "OK", IDOK, button, 104, 50, 50, 15},
            {"Button", "Cancel", IDCANCEL, button, 160, 50, 50, 15},
        };
        platform::window::registerDialogTemplate(kDlgGetNameTemplate, dialog);
        return true;
    }();
    (void)registered;
}

} // namespace

CDlgGetName::CDlgGetName() : CUiDialog(kDlgGetNameTemplate) {
    registerGetNameTemplate();
    mapMessage(UWM_VALUE_COMMITTED, &CDlgGetName::onValueCommitted);
}

void CDlgGetName::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPromptId, m_prompt);
    DDX_Control(pDX, kNameId, m_name);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CDlgGetName::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_prompt.setText(prompt);
    m_name.setText(name);
    m_ok.setText("OK");
    m_cancel.setText("Cancel");
    if (!centred) {
        CPoint pointer;
        GetCursorPos(&pointer);
        CRect rect;
        GetWindowRect(&rect);
        MoveWindow(pointer.x + 10, pointer.y + 10, rect.Width(), rect.Height());
    }
    m_name.SetFocus();
    return FALSE;
}

LRESULT CDlgGetName::onValueCommitted(WPARAM text, LPARAM) {
    if (!m_ended)
        name = *reinterpret_cast<const std::string*>(text);
    return 0;
}

void CDlgGetName::OnOK() {
    name = m_name.getText();
    m_ended = true;
    EndDialog(IDOK);
}

void CDlgGetName::OnCancel() {
    m_ended = true;
    EndDialog(IDCANCEL);
}
