#pragma once

#include <string>

// Where an export of the session titled title goes: the export folder the user chose (the
// documents folder while none is set) + the file name of the export format type.
std::string makeExportPath(const std::string& title, int formatType);
