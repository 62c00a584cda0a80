#pragma once

#include "platform/window/Dc.h"
#include "ui/UiHoverButton.h"
#include "ui/UiSvgIcon.h"

// A check box drawn with two SVG icons; the check state is the button's own.
class CUiControlCheckbox : public CUiHoverButton {
public:
    CUiControlCheckbox();
    int getIconSize() const { return m_iconSize; }
    int getFontPixels() const { return m_fontPixels; }

protected:
    void OnPaint();

private:
    int m_fontPixels;
    CFont m_font;
    int m_iconSize;
    CUiSvgIcon m_checked;
    CUiSvgIcon m_unchecked;
};
