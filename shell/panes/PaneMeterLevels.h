#pragma once

#include "shell/panes/AppPane.h"
#include "shell/panes/PaneFace.h"

#include <string>

// The meter under the track headers: the two output levels and the playback processor
// load, as the mixer reports them at each paint (no smoothing, no peak hold).
class CPaneMeterLevels : public CAppPane {
public:
    CPaneMeterLevels();

    // "CPU 99% " for 0.999: whole percent, truncated.
    static std::string cpuText(double load);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CWnd::PreCreateWindow(cs); }
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();

private:
    CPaneFace m_face;
    CFont m_font;
    int m_textHeight = 0;
};
