#include "core/base/UiHooks.h"

namespace {
CUiHooks& hooks() {
    static CUiHooks installed;
    return installed;
}
} // namespace

void installUiHooks(CUiHooks newHooks) {
    hooks() = std::move(newHooks);
}

void pumpMessages() {
    if (hooks().pumpMessages)
        hooks().pumpMessages();
}

bool browseForFolder(void* owner, std::string& path, const std::string& title) {
    return hooks().browseForFolder && hooks().browseForFolder(owner, path, title);
}

double getDpiScale() {
    return hooks().dpiScale ? hooks().dpiScale() : 1.0;
}
