#pragma once

#include <string>

// Empties the user's own folder at path and makes it anew with mode 0700. Refused (false,
// nothing changed) when something other than a real directory owned by the user is in its
// place, a symbolic link above all; its rights are never widened.
bool remakePrivateFolder(const std::string& path);
