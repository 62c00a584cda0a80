/*
 * Shows a text, a progress bar and a Cancel button in a window of its own while a longer task
 * runs. The constructor registers the dialog template under the id that create() then builds the
 * window from, and DoDataExchange ties the members to the controls. Cancelling only sets a flag,
 * so the running task has to ask isCancelled() and stop by itself.
 */
#include "tools/editor/DlgEditorProgress.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"
#include "res/Resource.h"

namespace {

constexpr int kLabelId = 1124;
constexpr int kProgressId = 1117;
constexpr int kCancelId = 1160;

void registerProgressTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Sound Editor in Progress";
        dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 220;
        dialog.cy = 70;
        dialog.items = {
            {"Static", "Processing", kLabelId, WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 200, 10},
            {"Static", "", kProgressId, WS_CHILD | WS_VISIBLE, 10, 26, 200, 12},
            {"Button", "Cancel", kCancelId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 160,
             48, 50, 14},
        };
        platform::window::registerDialogTemplate(IDD_EDITOR_PROGRESS, dialog);
    });
}

} // namespace

CDlgEditorProgress::CDlgEditorProgress() : CUiDialog(IDD_EDITOR_PROGRESS) {
    registerProgressTemplate();
    mapCommand(kCancelId, [this] { m_cancelled = true; });
}

bool CDlgEditorProgress::create(CWnd* owner) {
    return Create(IDD_EDITOR_PROGRESS, owner) != FALSE;
}

void CDlgEditorProgress::DoDataExchange(CDataExchange* pDX) {
    CUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kLabelId, m_label);
    DDX_Control(pDX, kProgressId, m_progress);
    DDX_Control(pDX, kCancelId, m_cancel);
}

void CDlgEditorProgress::setText(const std::string& text) {
    m_label.setText(text + "...");
    m_progress.setProgress(0.0);
    // A Cancel left over from the task before would otherwise end the next one at its first check.
    m_cancelled = false;
}

void CDlgEditorProgress::setProgress(double fraction) {
    m_progress.setProgress(fraction);
}
