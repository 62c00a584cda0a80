#pragma once

// Process-wide set-up of the network library. The program's main runs, in this order:
//   initOnlineServices()             before any thread starts
//   CUsageLog usageLog;              opens the log, starts its upload thread
//   installCrashHandler()            first thing of the start-up
//   ... "Program start -" line, the program's run ...
//   "Program close -" line, usageLog.shutdown(), releaseCrashWatcher()
//   the usage log destroyed, then shutdownOnlineServices()
// False when the library could not be initialised.
bool initOnlineServices();
void shutdownOnlineServices();
