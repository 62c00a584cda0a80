#include "shell/EngineMessageWindow.h"

#include "platform/window/MessagePayload.h"
#include "platform/window/WindowSystem.h"

#include <memory>

CEngineMessageWindow::CEngineMessageWindow(Show show)
    : show_(std::move(show)), uiThread_(std::this_thread::get_id()) {
    mapMessage(kShowMessage, &CEngineMessageWindow::onShow);
    CreateEx(0, nullptr, "Engine messages", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    const HWND target = m_hWnd;
    installEngineMessageSink([this, target](const CEngineMessage& message) {
        if (std::this_thread::get_id() == uiThread_) {
            show_(message);
            return;
        }
        platform::window::postOwned(target, kShowMessage,
                                    std::make_unique<CEngineMessage>(message));
    });
}

CEngineMessageWindow::~CEngineMessageWindow() {
    installEngineMessageSink({});
    DestroyWindow();
}

LRESULT CEngineMessageWindow::onShow(WPARAM wParam, LPARAM) {
    std::unique_ptr<CEngineMessage> message =
        platform::window::ownedPayload<CEngineMessage>(wParam);
    show_(*message);
    return 0;
}
