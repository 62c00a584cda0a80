#pragma once

#include <string>

// Crash capture for the program. installCrashHandler, first thing at start-up, makes the
// crash-report folder and arms the handlers; after a crash the watcher thread writes
// "CrashReport_<seconds>.dmp" (a minidump, never overwriting an older one), "lastcrash.info"
// (that dump's full path) and "version.info" (major.minor), then starts the crash report
// sender from the program's own folder when it is there. releaseCrashWatcher, last thing at
// a normal exit, ends the watcher and leaves the folder as it was.
void installCrashHandler();
void releaseCrashWatcher();

// The handler's dump names: "CrashReport_<digits>.dmp", or "CrashReport_<digits>_<digits>.dmp"
// for a later report of the same second.
bool isCrashDumpName(const std::string& name);
