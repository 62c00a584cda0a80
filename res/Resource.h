#pragma once

// Resource numbers of the main program.
inline constexpr unsigned IDR_MAINFRAME = 128;
