#pragma once

#include <string>

namespace platform::gtk {

// Whether a file name matches a chooser filter's pattern ("*" and "?") in any letter case,
// as the choosers of the program's other platforms match; "*.*" matches every name.
bool matchesFilePattern(const std::string& pattern, const std::string& name);

} // namespace platform::gtk
