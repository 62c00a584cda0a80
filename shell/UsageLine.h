#pragma once

#include <string>

class CUsageLog;

// Writes one usage-log line with the installation's identifiers: the text as it is, never
// used as a format. Does nothing without a log.
void writeUsageLine(CUsageLog* log, const std::string& text);
