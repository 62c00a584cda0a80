#pragma once

class COrvenView;

// The script recorder as the main view starts it (UWM_SOUND_RECORDER) and the actions of
// its "End of Recording" dialog (UWM_RECORDING_ACTION): 0 opens the file in the sound
// editor, 2 adds it to the selected segment, 3 and 4 put it on a new voice or external
// audio track.
void mapRecorderCommands(COrvenView& view);
