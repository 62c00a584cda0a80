#pragma once

#include "platform/crash/CrashContext.h"

namespace platform::crash {

// Looks up, ahead of any crash, what the dump records about the machine (processor count
// and vendor, kernel names), so that writing needs no library call that may lock or allocate.
void prepareMinidumpWriter();

// Writes a minidump of this process into fd from its start: system information, the
// exception, the crashing thread with its registers and stack memory, the module list and
// the memory map. Meant for a thread other than the crashed one; uses no heap memory and
// reads the crashed thread's memory through the kernel, so torn memory only shortens the
// dump. False when the file could not be written completely.
bool writeMinidump(int fd, const CrashContext& crash);

} // namespace platform::crash
