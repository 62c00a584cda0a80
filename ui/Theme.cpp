#include "ui/Theme.h"

#include "platform/window/Wnd.h"

#include <algorithm>

double g_dpiScale = 1.0;
const char* const g_uiFontFace = "Segoe UI";

namespace {

constexpr BYTE kClearTypeQuality = 5;

void scaleLightness(CColor& color, float (*change)(float)) {
    CColorHsl hsl = color.toHsl();
    hsl.lightness = change(hsl.lightness);
    hsl.clamp();
    color = hsl.toColor();
}

} // namespace

void createUiFont(CFont& font, double size, bool bold) {
    font.DeleteObject();
    font.CreateFont(-static_cast<int>(g_dpiScale * size), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0,
                    0, 0, 0, 0, kClearTypeQuality, 0, g_uiFontFace);
}

SIZE measureText(const std::string& text, CFont& font) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&font);
    return memory.GetTextExtent(text);
}

int estimateTextWidth(const std::string& text) {
    const int fontPixels = static_cast<int>(g_dpiScale * kUiFontSize);
    return static_cast<int>(fontPixels * (static_cast<double>(text.size()) + 1.05) * 0.48);
}

void lightenColor(CColor& color) {
    scaleLightness(color, [](float l) { return l + (1.0f - l) * 0.1f; });
}

void darkenColor(CColor& color) {
    scaleLightness(color, [](float l) { return l * 0.7f; });
}

CColorPair shadeColorPair(const CColorPair& pair) {
    CColorPair shaded = pair;
    scaleLightness(shaded.first, [](float l) { return l * 0.85f; });
    scaleLightness(shaded.second, [](float l) { return l * 0.85f; });
    return shaded;
}

CColorPair getParentGradientColors(const CWnd* control) {
    CWnd* dialog = control ? control->GetParent() : nullptr;
    if (dialog && dynamic_cast<IUiParameterRow*>(dialog))
        dialog = dialog->GetParent();
    if (!dialog)
        return kUiDialogGradient;
    CRect rect;
    control->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    CRect client;
    dialog->GetClientRect(&client);
    const double height = client.Height() > 0 ? client.Height() : 1.0;
    // A control reaching past the dialog's edges takes the edge colour.
    auto at = [height](int y) { return std::clamp(y / height, 0.0, 1.0); };
    CColorPair colors;
    colors.first.setBlend(kUiDialogGradient.first, kUiDialogGradient.second, at(rect.top));
    colors.second.setBlend(kUiDialogGradient.first, kUiDialogGradient.second, at(rect.bottom));
    return colors;
}
