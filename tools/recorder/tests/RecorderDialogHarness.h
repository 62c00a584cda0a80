#pragma once

#include "platform/testhost/TestHost.h"
#include "platform/window/MessagePayload.h"
#include "ui/AppView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <functional>
#include <string>
#include <vector>

// The main view as the recorder sees it: notes every message, answers the recording
// actions as told.
class CStubView : public CAppView {
public:
    LRESULT sendToView(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        if (message != UWM_RECORDING_ACTION)
            return 0;
        actions.push_back(wParam);
        paths.push_back(*platform::window::borrowedPayload<const std::string>(lParam));
        return actionAnswer;
    }
    std::vector<UINT> transport() const {
        std::vector<UINT> found;
        for (UINT message : messages)
            if (message == UWM_PLAY || message == UWM_PAUSE || message == UWM_REPLAY ||
                message == UWM_STOP)
                found.push_back(message);
        return found;
    }

    std::vector<UINT> messages;
    std::vector<WPARAM> actions;
    std::vector<std::string> paths;
    LRESULT actionAnswer = 0;
};

// Steps that run one after another whenever the innermost modal loop is idle, on the test
// host with its fake clock; message boxes are read and answered with OK.
class CModalSteps {
public:
    struct Shown {
        std::string title, text, details;
    };

    CModalSteps() {
        owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000), nullptr, 0);
    }
    ~CModalSteps() { owner.DestroyWindow(); }

    // Steps left over when a dialog ended early are dropped with it.
    void then(std::function<void()> step) {
        host.whenIdle([this, run = m_run, step = std::move(step)] {
            if (run == m_run)
                step();
        });
    }

    // Runs a dialog with the steps queued so far; a dialog still open after them ends -2.
    template <typename Dialog> std::intptr_t run(Dialog& dialog) {
        then([&dialog] {
            if (dialog.GetSafeHwnd())
                dialog.EndDialog(-2);
        });
        const std::intptr_t result = dialog.DoModal();
        ++m_run;
        return result;
    }

    CWnd* active() const { return CWnd::FromHandle(host.activeWindow()); }

    // Reads the message box that is up and closes it with its first button.
    void answerBox() {
        then([this] {
            auto* box = dynamic_cast<CUiDialogMessage*>(active());
            if (!box) {
                shown.push_back({"(no message box)", "", ""});
                return;
            }
            shown.push_back({box->title, box->text, box->details});
            box->SendMessage(WM_COMMAND, 1000, 0);
        });
    }

    void clickItem(CWnd& dialog, int id) {
        then([this, &dialog, id] { click(dialog, id); });
    }
    void click(CWnd& dialog, int id) {
        CWnd* item = dialog.GetDlgItem(id);
        if (!item)
            return;
        CRect rect;
        item->GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }
    void key(UINT virtualKey) {
        then([this, virtualKey] { host.key(virtualKey); });
    }
    void advance(std::int64_t ms) {
        then([this, ms] { host.advance(ms); });
    }

    platform::testhost::TestHost host;
    CWnd owner;
    std::vector<Shown> shown;

private:
    int m_run = 0;
};
