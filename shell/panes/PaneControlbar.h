#pragma once

#include "shell/panes/AppPane.h"
#include "shell/panes/PaneFace.h"
#include "shell/panes/PaneMeterLevels.h"
#include "shell/panes/PaneMeterSound.h"
#include "shell/panes/PaneStatus.h"
#include "ui/UiControlButtonIcon.h"

#include <array>

// The transport bar at the bottom of the main window: playback and zoom buttons that send
// their commands to the view, the time readout, and the two meters.
class CPaneControlbar : public CAppPane {
public:
    static constexpr int kButtons = 10;

    CPaneControlbar();

    // Gives the document to the readout and the meters as well.
    void setDocument(CSessionDocument* document);
    // The view calls it whenever the properties column changes width.
    void setPropertiesWidth(int width);
    // After the header width changed.
    void relayout();
    // A playback tick: the meters, and the readout when its text changed; the buttons
    // stay as they are.
    void playbackTick();

    int propertiesWidth() const { return m_propertiesWidth; }
    CPaneStatus& status() { return m_status; }
    CPaneMeterSound& soundMeter() { return m_soundMeter; }
    CPaneMeterLevels& levelMeter() { return m_levelMeter; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();

private:
    void layoutBar();

    // Under the meters, which a tick repaints ten times a second.
    CPaneFace m_face;
    std::array<CUiControlButtonIcon, kButtons> m_buttons;
    CPaneStatus m_status;
    CPaneMeterSound m_soundMeter;
    CPaneMeterLevels m_levelMeter;
    int m_propertiesWidth = 0;
};
