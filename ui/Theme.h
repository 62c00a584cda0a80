#pragma once

// The program's one dark theme: display scale, UI font, sizes and colours.

#include "core/base/Colors.h"
#include "platform/window/Dc.h"

#include <string>

class CWnd;

extern double g_dpiScale;
extern const char* const g_uiFontFace;

// Sizes in pixels at 96 pixels per inch; multiplied by g_dpiScale where used.
inline constexpr double kUiFontSize = 12.0;
inline constexpr double kUiControlFontSize = 12.0;
inline constexpr double kUiPadding = 9.0;
inline constexpr double kUiMenuItemHeight = 24.0;
inline constexpr double kUiMenuSeparatorHeight = 3.0;
inline constexpr double kUiControlMargin = 1.0;
inline constexpr double kUiIconButtonHoverAlpha = 0.45;
inline constexpr double kUiGraphPointSize = 5.0;
inline constexpr double kUiGraphPointSizeActive = 7.0;
inline constexpr double kUiGraphSelectedRing = 14.0;
inline constexpr double kSplitterThickness = 5.0;

inline const CColor kUiAccentColor{255, 150, 0};
inline const CColor kUiControlAccent{255, 150, 0};
inline const CColor kUiGraphLineActive{255, 150, 0};
inline const CColor kUiGraphPointActive{255, 150, 0};
inline const CColor kUiFrameGrey{130};
inline const CColor kUiSliderThumb{130};
inline const CColor kUiTextColor{255};
inline const CColor kUiEditFace{80};
inline const CColor kUiFlatFace{85};
inline const CColor kUiDarkFace{60};
inline const CColor kUiIconButtonText{230};
inline const CColor kUiIconButtonTextDisabled{150};
inline const CColor kUiIconButtonTextHover{255};
inline const CColor kUiIconButtonHover{140};
inline const CColor kUiMenuBackground{100};
inline const CColor kUiMenuItemFace{70};
inline const CColor kUiMenuItemHover{110};
inline const CColor kUiMenuText{230};
inline const CColor kUiMenuTextHover{255};

inline const CColorPair kUiDialogGradient{CColor(70), CColor(40)};
inline const CColorPair kUiButtonGradient{CColor(100), CColor(40)};

// Whole pixels of a size at 96 pixels per inch, truncated towards zero.
inline int scaledPixels(double size) {
    return static_cast<int>(g_dpiScale * size);
}

void createUiFont(CFont& font, double size, bool bold);
SIZE measureText(const std::string& text, CFont& font);
int estimateTextWidth(const std::string& text);

void lightenColor(CColor& color);
void darkenColor(CColor& color);
CColorPair shadeColorPair(const CColorPair& pair);
// Parameter rows host controls on a dialog; the gradient is then the dialog's, one level up.
class IUiParameterRow {
public:
    virtual ~IUiParameterRow() = default;
};

// The colours of the dialog's background at the control's top and bottom edges.
CColorPair getParentGradientColors(const CWnd* control);
