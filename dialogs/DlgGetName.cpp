/*
 * Asks for one line of text in a small modal dialog. The text goes from name into the box in
 * OnInitDialog and returns to name through commits while the dialog is open, and finally through
 * OnOK. Both ways of closing set m_ended before the base call, because the commit that closing
 * sets off must find it set. ask wraps the whole round for callers and hands the name over only
 * after OK.
 */
#include "dialogs/DlgGetName.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "ui/UiMessages.h"

namespace {

constexpr int kPromptId = 1040;
constexpr int kEditId = 1266;
constexpr int kPointerOffset = 10;

void registerGetNameTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_POPUP | WS_BORDER | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 200;
        dialog.cy = 62;
        const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        dialog.items = {
            {"Static", "Enter name", kPromptId, WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 8, 184, 10},
            {"Static", "", kEditId, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 21, 184, 14},
            {"Button", "OK", IDOK, button | BS_DEFPUSHBUTTON, 88, 42, 50, 14},
            {"Button", "Cancel", IDCANCEL, button, 142, 42, 50, 14},
        };
        platform::window::registerDialogTemplate(kDlgGetNameTemplate, dialog);
    });
}

} // namespace

CDlgGetName::CDlgGetName(CWnd* owner) : CUiDialog(kDlgGetNameTemplate) {
    registerGetNameTemplate();
    m_pParentWnd = owner;
    mapMessage(UWM_VALUE_COMMITTED, &CDlgGetName::onValueCommitted);
}

bool CDlgGetName::ask(CWnd* owner, const std::string& prompt, std::string& name) {
    // A new dialog for each question, so m_ended starts out false.
    CDlgGetName dialog(owner);
    dialog.prompt = prompt;
    dialog.name = name;
    // A commit may have changed dialog.name before Cancel; the caller's string stays as it was
    // because the copy back is skipped.
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.name;
    return true;
}

void CDlgGetName::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPromptId, m_prompt);
    DDX_Control(pDX, kEditId, m_edit);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CDlgGetName::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_prompt.setText(prompt);
    m_edit.setText(name);
    if (!centred) {
        CPoint pointer;
        GetCursorPos(&pointer);
        // The zero size is ignored under SWP_NOSIZE. A pointer at (300, 200) puts the corner at
        // (310, 210).
        SetWindowPos(nullptr, pointer.x + kPointerOffset, pointer.y + kPointerOffset, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    m_edit.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would place the
    // focus itself.
    return FALSE;
}

// Enter in the field takes the name but leaves the dialog open for OK.
// Closing makes the box commit once more: after Cancel that must not become the name.
LRESULT CDlgGetName::onValueCommitted(WPARAM text, LPARAM) {
    if (const auto* committed = platform::window::borrowedPayload<const std::string>(text);
        committed && !m_ended)
        name = *committed;
    return 0;
}

void CDlgGetName::OnOK() {
    // Read straight from the box, so that typing not yet committed counts too.
    name = m_edit.getText();
    m_ended = true;
    CUiDialog::OnOK();
}

void CDlgGetName::OnCancel() {
    m_ended = true;
    CUiDialog::OnCancel();
}
