#pragma once

#include <string>

class CUsageLog;

// Writes one usage-log line: the text as it is, never used as a format. Does nothing
// without a log.
void writeUsageLine(CUsageLog* log, const std::string& text);

// The two installation identifiers that every usage line carries: a random text made on
// the first run and kept in the settings, and the program version.
const std::string& getInstallationId();
const std::string& getInstallationVersion();
