#pragma once

#include "platform/window/WinTypes.h"

// Resource numbers of the crash report sender.
inline constexpr UINT IDD_FAULTPOST_DIALOG = 102;
inline constexpr int IDC_FAULTPOST_TEXT = 1002;
inline constexpr int IDC_OPEN_FOLDER = 1000;
inline constexpr int IDC_UPLOAD = 1001;

void registerFaultpostTemplates();
