/*
 * Builds the sender's dialog template in code and registers it under the number that CFaultpostDlg
 * passes to its base. The dialog's constructor calls this each time, so the work is wrapped in
 * registerOnce.
 */
#include "faultpost/res/FaultpostResource.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/Messages.h"
#include "platform/window/RegisterOnce.h"

void registerFaultpostTemplates() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.caption = "ORVEN Studio";
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        dialog.cx = 320;
        dialog.cy = 112;
        const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // The last four numbers of an item are x, y, width and height: the first button ends at 23
        // + 125 = 148, the second starts at 171 and ends at 296 of 320.
        dialog.items = {
            {"Static",
             "Unfortunately, there was a problem with ORVEN Studio. Please upload a file with "
             "some program data to help us investigate the problem and fix it.\n\nMake sure "
             "your computer is connected to the Internet.",
             IDC_FAULTPOST_TEXT, WS_CHILD | WS_VISIBLE | SS_LEFT, 40, 18, 239, 48},
            {"Button", "Upload the program data", IDC_UPLOAD, button, 23, 73, 125, 32},
            {"Button", "Open the folder with the data file", IDC_OPEN_FOLDER, button, 171, 73, 125,
             32},
        };
        platform::window::registerDialogTemplate(IDD_FAULTPOST_DIALOG, dialog);
    });
}
