#pragma once

#include "platform/window/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;

namespace platform::window {

// One control of a dialog template; position and size in dialog units.
struct DialogItemTemplate {
    std::string windowClass; // "Button", "Static", "Edit", "ComboBox", "msctls_trackbar32", ...
    std::string text;
    int id = 0;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD exStyle = 0;
};

// A dialog as the resource compiler would have it, written as a C++ table.
struct DialogTemplate {
    std::string caption;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int cx = 0; // client size in dialog units
    int cy = 0;
    int fontPointSize = 8;
    std::string fontFace = "MS Shell Dlg";
    std::vector<DialogItemTemplate> items;
    DWORD exStyle = 0;
};

void registerDialogTemplate(UINT id, DialogTemplate dialogTemplate);
const DialogTemplate* findDialogTemplate(UINT id);

// Makes the window object for a template item of a class other than the built-in controls.
using WindowFactory = std::function<std::unique_ptr<CWnd>()>;
void registerWindowClass(const std::string& name, WindowFactory factory);
std::unique_ptr<CWnd> makeWindowOfClass(const std::string& name);

// Dialog units to pixels with the base units of the 8-point dialog font at 96 dpi
// (6 x 13 pixels) times the display scale.
CRect dialogUnitsToPixels(const CRect& units);

} // namespace platform::window
