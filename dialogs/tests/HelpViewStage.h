#pragma once

// A main window whose view records the help topics the dialogs ask it for.

#include "platform/window/DocView.h"
#include "platform/window/MessagePayload.h"
#include "ui/AppView.h"
#include "ui/UiMessages.h"

#include <memory>
#include <string>
#include <vector>

namespace dialogtest {

class HelpView : public CView, public CAppView {
public:
    std::vector<std::string> topics;
    LRESULT sendToView(UINT message, WPARAM wParam, LPARAM lParam) override {
        return SendMessage(message, wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == UWM_SHOW_HELP)
            topics.push_back(*platform::window::borrowedPayload<const std::string>(wParam));
        return CView::WindowProc(message, wParam, lParam);
    }
};

// The main window with a HelpView, for the life of the stage.
struct HelpViewStage {
    std::unique_ptr<CSingleDocTemplate> docTemplate = std::make_unique<CSingleDocTemplate>(
        128, [] { return std::make_unique<CDocument>(); },
        [] { return std::make_unique<CFrameWnd>(); }, [] { return std::make_unique<HelpView>(); });

    HelpViewStage() {
        docTemplate->OpenDocumentFile(nullptr);
        AfxSetMainWnd(docTemplate->frame());
    }
    ~HelpViewStage() { AfxSetMainWnd(nullptr); }
    const std::vector<std::string>& topics() const {
        return static_cast<HelpView*>(docTemplate->view())->topics;
    }
};

} // namespace dialogtest
