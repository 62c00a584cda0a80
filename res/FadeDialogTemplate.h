#pragma once

#include "platform/window/WinTypes.h"

// The fade dialog and its controls; the window title is set by the caller.
inline constexpr UINT IDD_FADE_DIALOG = 493;
inline constexpr int IDC_FADE_TILE_FRAME = 1226;
inline constexpr int IDC_FADE_LENGTH_LABEL = 1270;
inline constexpr int IDC_FADE_LENGTH = 1227;
inline constexpr int IDC_FADE_HELP = 1244;
inline constexpr int IDC_FADE_SEPARATOR_TOP = 1223;
inline constexpr int IDC_FADE_SEPARATOR_BOTTOM = 1224;

void registerFadeDialogTemplate();
