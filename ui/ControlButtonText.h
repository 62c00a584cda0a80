#pragma once

#include "platform/window/Dc.h"
#include "ui/HoverButton.h"

#include <string>

// A rectangular text button of the theme: dialog and message-box buttons.
class CUiControlButtonText : public CUiHoverButton {
public:
    CUiControlButtonText();
    void setText(const std::string& text);

protected:
    void OnPaint() override;

private:
    CFont m_font;
};
