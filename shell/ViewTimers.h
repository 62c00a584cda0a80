#pragma once

#include "platform/window/WinTypes.h"

// The main view's timers, in one place so that their ids stay apart.
inline constexpr UINT_PTR kTimerPlayback = 3;
inline constexpr UINT_PTR kTimerStartup = 7;
inline constexpr UINT_PTR kTimerDisplayChange = 9;
inline constexpr UINT kPlaybackTimerMs = 100;
inline constexpr UINT kDisplayChangeTimerMs = 1000;

enum class ViewTimer { Playback, Startup, DisplayChange, Other };

// Other: not one of the view's own, for the window layer's default.
ViewTimer viewTimerOf(UINT_PTR id);
