#pragma once

#include "shell/SessionCommands.h"

// The answer of the save-changes box's button; a box closed without one cancels.
SaveChangesAnswer saveChangesAnswerOf(int button);

// "The session was modified. Do you want to save the changes?" with Yes, No and Cancel.
SaveChangesAnswer askSaveChangesBox();
