#pragma once

#include "EditorTestFiles.h"
#include "platform/testhost/TestHost.h"
#include "tools/editor/DlgEditor.h"
#include "ui/UiDialogMessage.h"

#include <bit>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs the sound editor modally on the test host. Steps run one after another whenever the
// innermost loop is idle, so a step after one that opens a message box answers that box.
class CEditorWindowHarness {
public:
    struct Shown {
        std::string title, text, details;
    };
    using Step = std::function<void(CDlgEditor&)>;

    explicit CEditorWindowHarness(CEditorMemoryLimits limits = kSmallBlocks) {
        owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, 0);
        dialog = std::make_unique<CDlgEditor>(limits);
        dialog->m_pParentWnd = &owner;
    }
    ~CEditorWindowHarness() { owner.DestroyWindow(); }

    // Runs the steps; a window still open after the last one is ended with -2.
    std::intptr_t run(std::vector<Step> steps) {
        steps.push_back([](CDlgEditor& editor) {
            if (editor.GetSafeHwnd() && editor.IsWindowVisible())
                editor.EndDialog(-2);
        });
        for (Step& step : steps)
            host.whenIdle([this, step] { step(*dialog); });
        result = dialog->DoModal();
        return result;
    }

    // Answers the message box that is up with the button of that bit and records it.
    Step answer(int bit) {
        return [this, bit](CDlgEditor&) {
            auto* box = dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()));
            if (!box) {
                shown.push_back({"(no message box)", "", ""});
                return;
            }
            shown.push_back({box->title, box->text, box->details});
            const int index = std::popcount(static_cast<unsigned>(box->buttons & (bit - 1)));
            box->SendMessage(WM_COMMAND, static_cast<WPARAM>(1000 + index), 0);
        };
    }

    static Step key(platform::testhost::TestHost& host, UINT virtualKey, unsigned modifiers = 0) {
        return [&host, virtualKey, modifiers](CDlgEditor&) {
            host.modifiers = modifiers;
            host.key(virtualKey);
            host.modifiers = 0;
        };
    }
    Step key(UINT virtualKey, unsigned modifiers = 0) { return key(host, virtualKey, modifiers); }

    // The screen point of a client point of the editor.
    static CPoint screen(CDlgEditor& editor, CPoint client) {
        editor.ClientToScreen(&client);
        return client;
    }
    Step clickButton(unsigned id) {
        return [this, id](CDlgEditor& editor) {
            CWnd* button = editor.GetDlgItem(static_cast<int>(id));
            if (!button)
                return;
            CRect rect;
            button->GetWindowRect(&rect);
            host.click(rect.CenterPoint());
        };
    }

    platform::testhost::TestHost host;
    CWnd owner;
    std::unique_ptr<CDlgEditor> dialog;
    std::vector<Shown> shown;
    std::intptr_t result = 0;
};
