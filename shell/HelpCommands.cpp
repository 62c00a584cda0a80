#include "shell/HelpCommands.h"

#include "core/base/Registry.h"

namespace {
constexpr const char* kWelcomeShownValue = "MsgHelp";
} // namespace

void CHelpCommands::create(CWnd& view) {
    m_window.create(&view);
}

void CHelpCommands::destroy() {
    if (m_window.m_hWnd)
        m_window.DestroyWindow();
}

void CHelpCommands::showIndex() {
    m_window.showTopic("index");
}

void CHelpCommands::showShortcuts() {
    m_window.showTopic("KeyboardShortcuts");
}

void CHelpCommands::showRequested(const std::string* topic, bool onlyIfOpen) {
    if (!topic || (onlyIfOpen && !m_window.IsWindowVisible()))
        return;
    m_window.showTopic(*topic);
}

void CHelpCommands::showWelcome() {
    std::string shown;
    regReadString(RegHive::CurrentUser, kWelcomeShownValue, shown);
    if (shown == "1")
        return;
    m_window.showTopic("index");
    regWriteString(RegHive::CurrentUser, kWelcomeShownValue, "1");
}
