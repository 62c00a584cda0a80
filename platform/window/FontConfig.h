#pragma once

namespace platform::window {

// Loads the program's font aliases ("Segoe UI" and the dialog font to Open Sans) into the
// process's fontconfig setup once, before the first font is made.
void ensureFontAliases();

} // namespace platform::window
