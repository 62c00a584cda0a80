#pragma once

#include <string>

class COrvenView;

// The sound editor as the main view starts it: the editor command (UWM_SOUND_EDITOR) and the
// trim hook of the external-audio panel (the end-of-recording dialog's edit action comes
// through the recorder commands). Playback stops before the editor opens.
void mapSoundEditorCommands(COrvenView& view);
void unmapSoundEditorCommands();

// Runs the editor modally over the view on path (empty: no file).
void runSoundEditor(COrvenView& view, const std::string& path);
