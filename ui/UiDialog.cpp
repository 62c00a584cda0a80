/*
 * Fills the client area with the theme's gradient in WM_ERASEBKGND; TRUE tells Windows that the
 * erasing is done.
 */
#include "ui/UiDialog.h"

#include "ui/Drawing.h"
#include "ui/Theme.h"

CUiDialog::CUiDialog(UINT templateId) : CDialogEx(templateId) {
    mapHandler<WM_ERASEBKGND>(&CUiDialog::OnEraseBkgnd);
}

BOOL CUiDialog::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    drawBox(dc, client, CColor(0), kUiDialogGradient, 0, 0, 1.0);
    return TRUE;
}
