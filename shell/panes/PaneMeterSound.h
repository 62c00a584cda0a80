#pragma once

#include "shell/panes/AppPane.h"
#include "shell/panes/PaneFace.h"

// The meter above the properties column: two vertical level bars and a 24-band spectrum,
// as the mixer reports them at each paint.
class CPaneMeterSound : public CAppPane {
public:
    static constexpr int kBands = 24;

    CPaneMeterSound();

    // The filled height of a spectrum column of usable height h.
    static int columnHeight(int h, double value);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CWnd::PreCreateWindow(cs); }
    void OnPaint();

private:
    CPaneFace m_face;
};
