#pragma once

#include "platform/testhost/TestHost.h"
#include "platform/window/DocView.h"
#include "platform/window/MessagePayload.h"
#include "ui/AppView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The user of a dialog whose work goes on in other threads: whenever the innermost modal
// loop is idle, the next scripted event runs once its condition holds. Posts from other
// threads are delivered in between, so a message box that a post opens is answered by a
// later event inside the box's own loop. Time moves only when an event advances it.
class CExportEndScript {
public:
    struct Shown {
        std::string title, text, details;
        int icon = 0;
        int buttons = 0;
        std::thread::id thread;
    };

    CExportEndScript() {
        owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000), nullptr, 0);
    }
    ~CExportEndScript() { owner.DestroyWindow(); }

    void when(std::function<bool()> ready, std::function<void()> act) {
        m_events.push_back({std::move(ready), std::move(act)});
    }
    void then(std::function<void()> act) {
        when([] { return true; }, std::move(act));
    }
    // Waits for a message box, notes it and presses the given button (a UiMessageButtons bit).
    void answer(int button) {
        when([this] { return box() != nullptr; },
             [this, button] {
                 CUiDialogMessage* shownBox = box();
                 shown.push_back({shownBox->title, shownBox->text, shownBox->details,
                                  shownBox->icon, shownBox->buttons, std::this_thread::get_id()});
                 press(*shownBox, button);
             });
    }

    CUiDialogMessage* box() const {
        return dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()));
    }

    // Runs the dialog modally until it ends; once every event ran, a dialog still open is
    // left to finish what it does and then ended with -2.
    template <typename Dialog> std::intptr_t run(Dialog& dialog) {
        m_dialog = [&dialog]() -> CUiDialog* { return dialog.GetSafeHwnd() ? &dialog : nullptr; };
        m_busy = [&dialog] { return dialog.isBusy(); };
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        const int run = ++m_run;
        host.whenIdle([this, run] { tick(run); });
        const std::intptr_t result = dialog.DoModal();
        ++m_run;
        EXPECT_TRUE(m_events.empty()) << m_events.size() << " events did not run";
        m_events.clear();
        return result;
    }

    void click(CWnd& dialog, int id) {
        CWnd* item = dialog.GetDlgItem(id);
        ASSERT_NE(item, nullptr);
        CRect rect;
        item->GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }

    platform::testhost::TestHost host;
    CWnd owner;
    std::vector<Shown> shown;

private:
    struct Event {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    static void press(CUiDialogMessage& box, int button) {
        int index = 0;
        for (int bit = 1; bit < button; bit <<= 1)
            if (box.buttons & bit)
                ++index;
        box.SendMessage(WM_COMMAND, 1000 + index, 0);
    }

    void tick(int run) {
        if (run != m_run || !m_dialog())
            return;
        // Queued first: an event that opens a modal loop is followed inside it.
        host.whenIdle([this, run] { tick(run); });
        if (std::chrono::steady_clock::now() > m_deadline) {
            ADD_FAILURE() << "the script timed out";
            m_events.clear();
            if (CUiDialogMessage* open = box())
                open->SendMessage(WM_COMMAND, 1000, 0);
            else if (!m_busy())
                m_dialog()->EndDialog(-3);
            return;
        }
        if (!m_events.empty() && m_events.front().ready()) {
            Event event = std::move(m_events.front());
            m_events.pop_front();
            event.act();
            return;
        }
        if (m_events.empty() && !m_busy() && !box()) {
            m_dialog()->EndDialog(-2);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::deque<Event> m_events;
    std::function<CUiDialog*()> m_dialog;
    std::function<bool()> m_busy;
    std::chrono::steady_clock::time_point m_deadline;
    int m_run = 0;
};

// The program's view, as getActiveAppView finds it: notes the usage-log lines.
class CLoggingView : public CView, public CAppView {
public:
    LRESULT sendToView(UINT message, WPARAM wParam, LPARAM) override {
        if (message == UWM_LOG_EVENT)
            logged.push_back({*platform::window::borrowedPayload<const std::string>(wParam),
                              std::this_thread::get_id()});
        return 0;
    }
    std::vector<std::pair<std::string, std::thread::id>> logged;
};

// A main window with a CLoggingView, set as the main window while it lives.
class CLoggingMainWindow {
public:
    CLoggingMainWindow()
        : m_template(std::make_unique<CSingleDocTemplate>(
              128, [] { return std::make_unique<CDocument>(); },
              [] { return std::make_unique<CFrameWnd>(); },
              [] { return std::make_unique<CLoggingView>(); })) {
        m_template->OpenDocumentFile(nullptr);
        AfxSetMainWnd(m_template->frame());
    }
    ~CLoggingMainWindow() { AfxSetMainWnd(nullptr); }
    CLoggingView& view() { return *static_cast<CLoggingView*>(m_template->view()); }

private:
    std::unique_ptr<CSingleDocTemplate> m_template;
};
