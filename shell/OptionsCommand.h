#pragma once

class COrvenView;

// The Options command (UWM_OPTIONS): the options dialog on the session's audio options,
// modal over the view.
void mapOptionsCommand(COrvenView& view);
