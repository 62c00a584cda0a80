#pragma once

#include "platform/window/Services.h"

#include <vector>

// The file chooser's filters for sound files the program can stream, then every file.
std::vector<platform::window::FileFilter> streamableSoundFileFilters();
