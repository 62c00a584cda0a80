/*
 * Declares a label that holds a shown text beside its window text, with flags for layout and
 * background.
 */
#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Static.h"

#include <string>

// Text on the dialog's gradient or on a flat panel.
class CUiControlLabel : public CStatic {
public:
    CUiControlLabel();
    void setText(const std::string& text);
    // Returns the shown text alone; a text given just as window text is drawn but not returned
    // here.
    std::string getText() const { return m_shownText; }
    void setShownText(const std::string& text);
    void setStyle(bool centered, bool singleLine, bool gradientBackground);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnEnable(BOOL enable);

private:
    std::string m_shownText;
    int m_fontPixels;
    CFont m_font;
    bool m_centered = false;
    bool m_singleLine = true;
    bool m_gradient = true;
    bool m_enabled = true;
};
