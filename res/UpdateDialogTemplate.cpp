#include "res/UpdateDialogTemplate.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/Messages.h"
#include "platform/window/RegisterOnce.h"

void registerUpdateDialogTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "Software Update";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 315;
        dialog.cy = 194;
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        const DWORD hidden = WS_CHILD;
        const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
        // The description and the download's progress share the middle of the dialog.
        dialog.items = {
            {"Static", "Your installed version", IDC_UPDATE_INSTALLED_CAPTION, shown, 14, 14, 110,
             12},
            {"Static", "", IDC_UPDATE_INSTALLED, shown, 130, 14, 80, 12},
            {"Static", "Available new version", IDC_UPDATE_AVAILABLE_CAPTION, shown, 14, 30, 110,
             12},
            {"Static", "", IDC_UPDATE_AVAILABLE, shown, 130, 30, 80, 12},
            {"Static", "", IDC_UPDATE_DESCRIPTION, shown, 14, 54, 287, 100},
            {"Static", "", IDC_UPDATE_PROGRESS, hidden, 14, 62, 287, 14},
            {"Static", "Time remaining", IDC_UPDATE_TIME_CAPTION, hidden, 14, 86, 110, 12},
            {"Static", "", IDC_UPDATE_TIME, hidden, 130, 86, 120, 12},
            {"Static", "Size remaining", IDC_UPDATE_SIZE_CAPTION, hidden, 14, 102, 110, 12},
            {"Static", "", IDC_UPDATE_SIZE, hidden, 130, 102, 120, 12},
            {"Button", "Update now", IDC_UPDATE_NOW, shown | button, 14, 166, 80, 16},
            {"Button", "What's new?", IDC_UPDATE_WHATS_NEW, shown | button, 100, 166, 80, 16},
            {"Button", "Remind me later", IDC_UPDATE_REMIND_LATER, shown | button, 221, 166, 80,
             16},
            {"Button", "Cancel", IDC_UPDATE_CANCEL, hidden | button, 221, 166, 80, 16},
        };
        platform::window::registerDialogTemplate(IDD_UPDATE_DIALOG, dialog);
    });
}
