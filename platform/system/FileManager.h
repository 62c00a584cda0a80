#pragma once

#include <string>

namespace platform::system {

// Opens the desktop's file manager on folder with file selected, through the freedesktop
// FileManager1 interface on the session bus; with no file manager there, opens the folder
// itself with its default application. False when neither could be started.
bool showInFileManager(const std::string& folder, const std::string& file);

} // namespace platform::system
