#include "shell/UsageLine.h"

#include "online/InstallationId.h"
#include "online/UsageLog.h"

void writeUsageLine(CUsageLog* log, const std::string& text) {
    if (log)
        log->addText(getInstallationId(), getInstallationVersion(), text);
}
