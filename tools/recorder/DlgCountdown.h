#pragma once

#include "platform/window/Dialog.h"

// The three-second countdown before a recording starts or resumes: OK after three
// seconds or at Enter, Cancel at a left click or Escape.
class CDlgCountdown : public CDialog {
public:
    explicit CDlgCountdown(CWnd* owner);
    int getCounter() const { return m_counter; }

protected:
    BOOL OnInitDialog() override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);

private:
    int m_counter = 3;
    CFont m_digitFont;
    CFont m_hintFont;
};
