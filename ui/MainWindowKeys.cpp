#include "ui/MainWindowKeys.h"

bool isKeyMessage(const MSG& msg) {
    return msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
           msg.message == WM_SYSKEYUP;
}

bool offerKeyToMainWindow(const CWnd& window, MSG* msg) {
    if (!isKeyMessage(*msg))
        return false;
    CWnd* main = AfxGetMainWnd();
    return main && main != &window && main->IsWindowEnabled() && main->PreTranslateMessage(msg);
}
