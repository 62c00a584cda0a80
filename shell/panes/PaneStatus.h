#pragma once

#include "shell/panes/AppPane.h"
#include "shell/panes/PaneFace.h"

#include <string>

// The large time readout of the transport bar: the playing position while playing, the
// time under the mouse (with milliseconds) while hovering, else nothing.
class CPaneStatus : public CAppPane {
public:
    CPaneStatus();

    // The main text "hh:mm:ss" and the milliseconds ".mmm" (hovering only); both empty
    // when nothing shows.
    void readoutTexts(std::string& main, std::string& fraction) const;
    // A playback tick: repaints only when the texts differ from those last painted (the
    // whole seconds change once in ten ticks).
    void playbackTick();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();

private:
    CPaneFace m_face;
    CFont m_largeFont;
    CFont m_smallFont;
    std::string m_shownMain;
    std::string m_shownFraction;
};
