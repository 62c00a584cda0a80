#pragma once

#include "platform/window/Dc.h"
#include "ui/UiHoverButton.h"

#include <string>

// A rectangular text button of the theme: dialog and message-box buttons.
class CUiControlButtonText : public CUiHoverButton {
public:
    CUiControlButtonText();
    void setText(const std::string& text);

protected:
    void OnPaint();
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);

private:
    CFont m_font;
};
