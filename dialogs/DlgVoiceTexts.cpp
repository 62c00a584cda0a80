/*
 * Shows a finished transcript in a read-only edit control and copies all of it on request. The
 * text is kept from construction until OnInitDialog can put it into the control. The base class
 * supplies the layout, the font and Help.
 */
#include "dialogs/DlgVoiceTexts.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

void registerVoiceTextsTemplate() {
    platform::window::registerOnce([] {
        const DWORD button = CDlgTextBase::kButtonStyle;
        auto dialog = CDlgTextBase::makeTemplate("Session Transcript", ES_READONLY);
        dialog.items.push_back({"Button", "Copy text", CDlgVoiceTexts::kCopyId,
                                button | BS_DEFPUSHBUTTON, 248, 218, 50, 14});
        dialog.items.push_back({"Button", "Close", IDOK, button, 302, 218, 50, 14});
        platform::window::registerDialogTemplate(kDlgVoiceTextsTemplate, dialog);
    });
}

} // namespace

CDlgVoiceTexts::CDlgVoiceTexts(std::string text, CWnd* owner)
    : CDlgTextBase(kDlgVoiceTextsTemplate, "SessionTranscript", owner), m_text(std::move(text)) {
    mapCommand(kCopyId, [this] { onCopy(); });
    registerVoiceTextsTemplate();
    mapNotify(kTextId, EN_SETFOCUS, &CDlgVoiceTexts::onTextFocus);
}

void CDlgVoiceTexts::DoDataExchange(CDataExchange* pDX) {
    CDlgTextBase::DoDataExchange(pDX);
    DDX_Control(pDX, kCopyId, m_copy);
    DDX_Control(pDX, IDOK, m_close);
}

BOOL CDlgVoiceTexts::OnInitDialog() {
    CDlgTextBase::OnInitDialog();
    m_edit.SetWindowText(m_text);
    m_edit.SetSel(0, 0);
    return TRUE;
}

// Tabbing into an edit control selects its whole text; this puts the caret back at the start with
// nothing selected.
void CDlgVoiceTexts::onTextFocus() {
    m_edit.SetSel(0, 0);
}

void CDlgVoiceTexts::onCopy() {
    // Copy takes only what is selected, so the whole text is selected first and the selection is
    // dropped afterwards.
    m_edit.SetSel(0, -1);
    m_edit.Copy();
    m_edit.SetSel(0, 0);
}
