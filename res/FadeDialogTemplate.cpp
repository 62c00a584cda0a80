#include "res/FadeDialogTemplate.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/Messages.h"
#include "platform/window/RegisterOnce.h"

void registerFadeDialogTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 298;
        dialog.cy = 212;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
        // The hidden frame only gives the tiles their size and spacing.
        dialog.items = {
            {"Static", "", IDC_FADE_TILE_FRAME, WS_CHILD, 8, 8, 63, 44},
            {"Static", "", IDC_FADE_SEPARATOR_TOP, shown, 11, 130, 276, 1},
            {"Static", "Fade/transition length (seconds)", IDC_FADE_LENGTH_LABEL, shown | SS_LEFT,
             16, 143, 122, 14},
            {"Static", "", IDC_FADE_LENGTH, shown | WS_TABSTOP, 139, 143, 47, 14},
            {"Static", "", IDC_FADE_SEPARATOR_BOTTOM, shown, 11, 169, 277, 1},
            {"Button", "OK", IDOK, button, 74, 190, 52, 15},
            {"Button", "Cancel", IDCANCEL, button, 133, 190, 52, 15},
            {"Button", "Help", IDC_FADE_HELP, button, 192, 190, 52, 15},
        };
        platform::window::registerDialogTemplate(IDD_FADE_DIALOG, dialog);
    });
}
