#pragma once

#include "platform/window/WinTypes.h"

// The "Software Update" dialog and its controls.
inline constexpr UINT IDD_UPDATE_DIALOG = 484;
inline constexpr int IDC_UPDATE_INSTALLED_CAPTION = 1265;
inline constexpr int IDC_UPDATE_INSTALLED = 1508;
inline constexpr int IDC_UPDATE_AVAILABLE_CAPTION = 1020;
inline constexpr int IDC_UPDATE_AVAILABLE = 1507;
inline constexpr int IDC_UPDATE_DESCRIPTION = 1149;
inline constexpr int IDC_UPDATE_NOW = 1502;
inline constexpr int IDC_UPDATE_WHATS_NEW = 1509;
inline constexpr int IDC_UPDATE_REMIND_LATER = 1130;
inline constexpr int IDC_UPDATE_CANCEL = 1289;
inline constexpr int IDC_UPDATE_PROGRESS = 1117;
inline constexpr int IDC_UPDATE_TIME_CAPTION = 1504;
inline constexpr int IDC_UPDATE_TIME = 1506;
inline constexpr int IDC_UPDATE_SIZE_CAPTION = 1503;
inline constexpr int IDC_UPDATE_SIZE = 1505;

void registerUpdateDialogTemplate();
