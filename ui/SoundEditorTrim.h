#pragma once

#include <functional>
#include <string>

// The external-audio panel's Trim runs the sound editor in trim mode on the segment's file.
// The panel cannot reach the tools, so the shell installs the hook that does. The range is
// in seconds: read as the editor's first selection and written back only when the editor
// ended with OK (a file was loaded and the window closed normally).
using TrimHook = std::function<bool(const std::string& path, double& start, double& end)>;

void installTrimHook(TrimHook hook);
bool hasTrimHook();
// False, the range untouched, without a hook or when the editor did not end with OK.
bool trimSoundFile(const std::string& path, double& start, double& end);
