#pragma once

// The program's own messages that the toolkit's controls send to their parents.

#include "platform/window/Messages.h"

inline constexpr UINT UWM_TAB_SELECTED = WM_APP + 3;
inline constexpr UINT UWM_VALUE_COMMITTED = WM_APP + 75;
inline constexpr UINT UWM_LIST_SELCHANGE = WM_APP + 76;
inline constexpr UINT UWM_LIST_DBLCLK = WM_APP + 77;
inline constexpr UINT UWM_COMMAND_ROW = WM_APP + 87;
