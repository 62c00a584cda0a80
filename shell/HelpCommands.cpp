// The main view's help requests: the toolbar's Help, the Support menu's shortcut keys, the
// help buttons of dialogs, panes and panels, and the welcome page of the first run.
#include "core/base/Registry.h"
#include "platform/window/MessagePayload.h"
#include "shell/OrvenView.h"
#include "ui/UiMessages.h"

namespace {
constexpr const char* kWelcomeShownValue = "MsgHelp";
} // namespace

void COrvenView::mapHelpMessages() {
    mapMessage(UWM_HELP_INDEX, &COrvenView::OnHelpIndex);
    mapMessage(UWM_SHOW_SHORTCUTS, &COrvenView::OnShowShortcuts);
    mapMessage(UWM_SHOW_HELP, &COrvenView::OnShowHelp);
}

LRESULT COrvenView::OnHelpIndex(WPARAM, LPARAM) {
    m_help.showTopic("index");
    return 0;
}

LRESULT COrvenView::OnShowShortcuts(WPARAM, LPARAM) {
    m_help.showTopic("KeyboardShortcuts");
    return 0;
}

LRESULT COrvenView::OnShowHelp(WPARAM wParam, LPARAM lParam) {
    const auto* topic = platform::window::borrowedPayload<const std::string>(wParam);
    // lParam 1: the properties pane follows its page only in a help window already open.
    if (!topic || (lParam == 1 && !m_help.IsWindowVisible()))
        return 0;
    m_help.showTopic(*topic);
    return 0;
}

void COrvenView::showWelcomeHelp() {
    std::string shown;
    regReadString(RegHive::CurrentUser, kWelcomeShownValue, shown);
    if (shown == "1")
        return;
    m_help.showTopic("index");
    regWriteString(RegHive::CurrentUser, kWelcomeShownValue, "1");
}
