#include "res/RecorderDialogTemplates.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/Messages.h"
#include "platform/window/RegisterOnce.h"

namespace {

void registerRecorder() {
    platform::window::DialogTemplate dialog;
    dialog.caption = "Script Recorder";
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    // 720 x 540 pixels at 96 dpi. The icon buttons, the time, the state and the meter of
    // the top band (60 pixels) are placed by the dialog itself.
    dialog.cx = 480;
    dialog.cy = 332;
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    const DWORD button = shown | WS_TABSTOP | BS_PUSHBUTTON;
    dialog.items = {
        {"Button", "Paste text", IDC_RECORDER_PASTE, button, 6, 42, 60, 14},
        {"Button", "Pause scrolling", IDC_RECORDER_PAUSE_SCROLLING, button, 322, 42, 80, 14},
        {"Button", "Help", IDC_RECORDER_HELP, button, 414, 42, 60, 14},
        {"Static", "", IDC_RECORDER_READING_LINE, WS_CHILD, 6, 62, 468, 30},
        {"Static", "", IDC_RECORDER_SCRIPT_PLACE, WS_CHILD, 6, 96, 468, 230},
        {"Edit", "", IDC_RECORDER_SCRIPT,
         shown | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL, 9, 99,
         462, 224},
    };
    platform::window::registerDialogTemplate(IDD_RECORDER, dialog);
}

void registerRecorderEnd() {
    platform::window::DialogTemplate dialog;
    dialog.caption = "End of Recording";
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog.cx = 320;
    dialog.cy = 250;
    const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFT;
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    dialog.items = {
        {"Static", "The sound file was successfully recorded", IDC_RECORDER_END_DONE, label, 10, 8,
         300, 12},
        {"Static", "Click to edit the name of the sound file, press 'Enter' to accept",
         IDC_RECORDER_END_NAME_CAPTION, label, 10, 24, 300, 10},
        {"Static", "", IDC_RECORDER_END_NAME, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 36, 240, 14},
        {"Button", "Play file", IDC_RECORDER_END_PLAY, button, 256, 36, 54, 14},
        {"Static", "Folder location of the recorded file", IDC_RECORDER_END_LOCATION_CAPTION, label,
         10, 56, 300, 10},
        {"Static", "", IDC_RECORDER_END_LOCATION, label, 10, 68, 240, 14},
        {"Button", "Move to folder", IDC_RECORDER_END_MOVE, button, 256, 68, 54, 14},
        {"Static", "", IDC_RECORDER_END_COMMANDS, WS_CHILD, 10, 90, 300, 152},
    };
    platform::window::registerDialogTemplate(IDD_RECORDER_END, dialog);
}

void registerCountdown() {
    platform::window::DialogTemplate dialog;
    dialog.style = WS_POPUP | DS_CENTER;
    dialog.cx = 200;
    dialog.cy = 140;
    platform::window::registerDialogTemplate(IDD_COUNTDOWN, dialog);
}

} // namespace

void registerRecorderDialogTemplates() {
    platform::window::registerOnce([] {
        registerRecorder();
        registerRecorderEnd();
        registerCountdown();
    });
}
