/*
 * Asks for the value of a graph point as text, with a check box for giving all points that value.
 * valueText fills the box on opening and is updated by each commit and by OnOK, while flatten
 * follows the check box at every click. Both change while the dialog is still open, so a caller
 * has to look at how it ended before using them.
 */
#include "dialogs/DlgGraphEdit.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "ui/UiMessages.h"

namespace {

constexpr int kPromptId = 1165;
constexpr int kValueId = 1259;
constexpr int kFlattenId = 1217;
constexpr int kNumericInput = 1;

void registerGraphEditTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Graph Point";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 187;
        dialog.cy = 106;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
        dialog.items = {
            {"Static", "Enter graph point value", kPromptId, shown | SS_LEFT, 9, 9, 92, 11},
            {"Static", "", kValueId, shown | WS_TABSTOP, 103, 7, 33, 14},
            {"Button", "Set all points to the new value (flat graph)", kFlattenId,
             shown | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 33, 171, 17},
            {"Button", "OK", IDOK, button, 42, 84, 47, 15},
            {"Button", "Cancel", IDCANCEL, button, 97, 84, 47, 15},
        };
        platform::window::registerDialogTemplate(kDlgGraphEditTemplate, dialog);
    });
}

} // namespace

CDlgGraphEdit::CDlgGraphEdit() : CUiDialog(kDlgGraphEditTemplate) {
    // The base class has only been given the template's number so far; the template itself must be
    // registered before the dialog is created.
    registerGraphEditTemplate();
    // An auto check box switches itself before it reports the click, so this reads the new state.
    mapCommand(kFlattenId, [this] { flatten = m_flatten.GetCheck() == BST_CHECKED; });
    // Enter or a focus loss commits the box; the dialog stays open.
    mapMessage(UWM_VALUE_COMMITTED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (const auto* text = platform::window::borrowedPayload<const std::string>(wParam))
            valueText = *text;
        return 0;
    });
}

void CDlgGraphEdit::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPromptId, m_prompt);
    DDX_Control(pDX, kValueId, m_value);
    DDX_Control(pDX, kFlattenId, m_flatten);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CDlgGraphEdit::OnInitDialog() {
    CUiDialog::OnInitDialog();
    m_value.setInputMode(kNumericInput);
    m_value.setText(valueText);
    // As printf formats these show 7.25 as 7.25 or as 7.
    m_value.setFormat(twoDecimals ? "%.2f" : "%.0f");
    return TRUE;
}

void CDlgGraphEdit::OnOK() {
    // Takes what the box shows even without a commit. The text is passed on unparsed, so reading
    // it as a number and checking its range is left to the caller.
    valueText = m_value.getText();
    CUiDialog::OnOK();
}
