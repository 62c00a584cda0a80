#pragma once

#include "shell/panes/AppPane.h"

// The curve editor below the tracks.
class CPaneGraph : public CAppPane {
protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
};
