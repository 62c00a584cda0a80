#pragma once

// Lets the session model measure sound files with the audio-file reader.
void installAudioFileDurationProbe();
