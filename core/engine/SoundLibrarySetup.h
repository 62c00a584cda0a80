#pragma once

#include <string>

// At the program's start: makes the sound-library folders that the voice, nature and
// breathwork segments use ("Suggestions/ORVEN Voice/Breathwork", "Nature") when they are
// missing, and places every sound installed under the installation's "Sound Library"
// folder (the breath prompts) into the user's library where the user has no file of that
// name. Never overwrites or removes a file of the user's. False with the reason in
// errorText when a folder or file could not be made; what could be placed is kept.
bool setupSoundLibrary(std::string& errorText);
