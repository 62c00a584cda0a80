#include "tools/recorder/DlgCountdown.h"

#include "res/RecorderDialogTemplates.h"
#include "ui/PaintBuffer.h"
#include "ui/Theme.h"

namespace {

constexpr UINT_PTR kTimer = 1;

} // namespace

CDlgCountdown::CDlgCountdown(CWnd* owner) : CDialog(IDD_COUNTDOWN, owner) {
    mapHandler<WM_PAINT>(&CDlgCountdown::OnPaint);
    mapHandler<WM_ERASEBKGND>(&CDlgCountdown::OnEraseBkgnd);
    mapHandler<WM_TIMER>(&CDlgCountdown::OnTimer);
    mapHandler<WM_LBUTTONDOWN>(&CDlgCountdown::OnLButtonDown);
    registerRecorderDialogTemplates();
}

BOOL CDlgCountdown::OnInitDialog() {
    CDialog::OnInitDialog();
    createUiFont(m_digitFont, kUiFontSize * 13, false);
    createUiFont(m_hintFont, kUiFontSize * 1.5, false);
    SetTimer(kTimer, 1000, nullptr);
    return TRUE;
}

void CDlgCountdown::OnTimer(UINT_PTR id) {
    if (id != kTimer)
        return CDialog::OnTimer(id);
    if (m_counter <= 1) {
        KillTimer(kTimer);
        EndDialog(IDOK);
        return;
    }
    --m_counter;
    Invalidate();
}

void CDlgCountdown::OnLButtonDown(UINT, CPoint) {
    EndDialog(IDCANCEL);
}

void CDlgCountdown::OnPaint() {
    CPaintBuffer buffer(this);
    CDC& dc = buffer.dc();
    CRect client = buffer.client();
    dc.GradientFillRect(&client, kUiDialogGradient.first.toColorRef(),
                        kUiDialogGradient.second.toColorRef());
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(&m_digitFont);
    dc.SetTextColor(kUiAccentColor.toColorRef());
    dc.DrawText(std::to_string(m_counter), &client,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(&m_hintFont);
    dc.SetTextColor(RGB(230, 230, 230));
    CRect hint = client;
    hint.bottom -= scaledPixels(15);
    dc.DrawText("Click the 'Esc' key to cancel", &hint,
                DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
}
