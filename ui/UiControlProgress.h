#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Static.h"

#include <string>

// A progress bar with its percentage at the left.
class CUiControlProgress : public CStatic {
public:
    CUiControlProgress();
    void setProgress(double fraction);
    void setTwoDecimals(bool twoDecimals) { m_twoDecimals = twoDecimals; }
    void setShowText(bool showText) { m_showText = showText; }
    std::string getProgressText() const;
    // The bar's filled part in client coordinates.
    RECT barRect() const;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

private:
    bool m_showText = true;
    bool m_twoDecimals = false;
    double m_progress = 0;
    int m_fontPixels;
    CFont m_font;
};
