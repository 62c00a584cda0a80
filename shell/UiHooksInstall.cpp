#include "shell/UiHooksInstall.h"

#include "core/base/UiHooks.h"
#include "platform/window/Services.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/Wnd.h"

void installWindowUiHooks() {
    using namespace platform::window;
    CUiHooks hooks;
    hooks.pumpMessages = [] {
        if (Host* current = host())
            current->pumpPending();
    };
    hooks.browseForFolder = [](void* owner, std::string& path, const std::string& title) {
        auto& chooser = services().fileChooser;
        // The handle is weak, so a stale owner simply means no owner.
        return chooser &&
               chooser->chooseFolder(CWnd::FromHandle(static_cast<HWND>(owner)), title, path);
    };
    hooks.dpiScale = [] {
        auto& monitors = services().monitors;
        return monitors ? monitors->displayScale() : 1.0;
    };
    installUiHooks(std::move(hooks));
}
