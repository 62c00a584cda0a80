#pragma once

#include "platform/window/WinTypes.h"

// The script recorder's three dialogs and their controls.
inline constexpr UINT IDD_RECORDER = 420;
inline constexpr UINT IDD_RECORDER_END = 422;
inline constexpr UINT IDD_COUNTDOWN = 431;

// "Script Recorder"
inline constexpr int IDC_RECORDER_RECORD = 1000;
inline constexpr int IDC_RECORDER_STOP = 1001;
inline constexpr int IDC_RECORDER_PAUSE = 1002;
inline constexpr int IDC_RECORDER_SESSION_ON = 1003;
inline constexpr int IDC_RECORDER_SESSION_OFF = 1004;
inline constexpr int IDC_RECORDER_VOICE_ON = 1005;
inline constexpr int IDC_RECORDER_VOICE_OFF = 1006;
inline constexpr int IDC_RECORDER_SCRIPT = 1014;
inline constexpr int IDC_RECORDER_PASTE = 1210;
inline constexpr int IDC_RECORDER_PAUSE_SCROLLING = 1212;
inline constexpr int IDC_RECORDER_READING_LINE = 1221;
inline constexpr int IDC_RECORDER_SCRIPT_PLACE = 1222;
inline constexpr int IDC_RECORDER_SPEED = 1237;
inline constexpr int IDC_RECORDER_FONT = 1238;
inline constexpr int IDC_RECORDER_HELP = 1244;

// "End of Recording"
inline constexpr int IDC_RECORDER_END_DONE = 1040;
inline constexpr int IDC_RECORDER_END_LOCATION_CAPTION = 1082;
inline constexpr int IDC_RECORDER_END_MOVE = 1103;
inline constexpr int IDC_RECORDER_END_PLAY = 1211;
inline constexpr int IDC_RECORDER_END_NAME = 1259;
inline constexpr int IDC_RECORDER_END_LOCATION = 1260;
inline constexpr int IDC_RECORDER_END_NAME_CAPTION = 1270;
inline constexpr int IDC_RECORDER_END_COMMANDS = 1273;

void registerRecorderDialogTemplates();
