#include "dialogs/DlgNotes.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

void registerNotesTemplate() {
    platform::window::registerOnce([] {
        auto dialog = CDlgTextBase::makeTemplate("Session Notes", ES_WANTRETURN);
        dialog.items.push_back(
            {"Button", "Close", IDCANCEL, CDlgTextBase::kButtonStyle, 302, 218, 50, 14});
        platform::window::registerDialogTemplate(kDlgNotesTemplate, dialog);
    });
}

} // namespace

CDlgNotes::CDlgNotes(std::string& notes, CWnd* owner)
    : CDlgTextBase(kDlgNotesTemplate, "EditingSessionNotes", owner), m_notes(notes) {
    registerNotesTemplate();
    mapNotify(kTextId, EN_SETFOCUS, &CDlgNotes::onTextFocus);
}

void CDlgNotes::DoDataExchange(CDataExchange* pDX) {
    CDlgTextBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_close);
}

BOOL CDlgNotes::OnInitDialog() {
    CDlgTextBase::OnInitDialog();
    m_edit.SetWindowText(m_notes);
    m_edit.SetFocus();
    return FALSE;
}

// The caret, not a selection that one key would overwrite.
void CDlgNotes::onTextFocus() {
    m_edit.SetSel(-1, 0);
}

// Close, Escape and the close box all arrive here, and all keep what was written.
void CDlgNotes::OnCancel() {
    m_notes = m_edit.GetWindowTextString();
    CDlgTextBase::OnCancel();
}
