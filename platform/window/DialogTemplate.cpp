#include "platform/window/DialogTemplate.h"

#include "platform/window/WindowSystem.h"
#include "platform/window/Wnd.h"

#include <cmath>
#include <map>

namespace platform::window {
namespace {

std::map<UINT, DialogTemplate>& templates() {
    static std::map<UINT, DialogTemplate> all;
    return all;
}

std::map<std::string, WindowFactory>& factories() {
    static std::map<std::string, WindowFactory> all;
    return all;
}

int toPixels(int units, double baseUnit, int divisor) {
    return static_cast<int>(std::lround(units * baseUnit / divisor));
}

} // namespace

void registerDialogTemplate(UINT id, DialogTemplate dialogTemplate) {
    templates()[id] = std::move(dialogTemplate);
}

const DialogTemplate* findDialogTemplate(UINT id) {
    auto it = templates().find(id);
    return it == templates().end() ? nullptr : &it->second;
}

void registerWindowClass(const std::string& name, WindowFactory factory) {
    factories()[name] = std::move(factory);
}

std::unique_ptr<CWnd> makeWindowOfClass(const std::string& name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

CRect dialogUnitsToPixels(const CRect& units) {
    const double x = dialogBaseUnitX();
    const double y = dialogBaseUnitY();
    return CRect(toPixels(units.left, x, 4), toPixels(units.top, y, 8), toPixels(units.right, x, 4),
                 toPixels(units.bottom, y, 8));
}

} // namespace platform::window
