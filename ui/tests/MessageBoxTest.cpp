#include "ui/UiDialogMessage.h"

#include "platform/testhost/TestHost.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::testhost::TestHost;

namespace {

enum class Way { enter, tabEnter, shiftTabEnter, space, tabSpace, esc, close, clickLast };

struct Box {
    TestHost host;
    CWnd owner;
    Box() {
        owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    }
    ~Box() { owner.DestroyWindow(); }

    CWnd* dialog() { return CWnd::FromHandle(host.activeWindow()); }
    void clickButton(int index) {
        CWnd* button = dialog() ? dialog()->GetDlgItem(1000 + index) : nullptr;
        if (!button)
            return;
        CRect rect;
        button->GetWindowRect(&rect);
        host.click(rect.CenterPoint());
    }
    int buttonCount() {
        int n = 0;
        while (dialog() && dialog()->GetDlgItem(1000 + n))
            ++n;
        return n;
    }
    // Runs the box; when the way does not end it, the last button does.
    int run(int buttons, Way way, bool* endedByWay = nullptr, const std::string& details = {}) {
        bool stillOpen = false;
        host.whenIdle([this, way] {
            switch (way) {
            case Way::enter:
                host.key(VK_RETURN);
                break;
            case Way::tabEnter:
                host.key(VK_TAB);
                host.key(VK_RETURN);
                break;
            case Way::shiftTabEnter:
                host.modifiers = platform::window::kShift;
                host.key(VK_TAB);
                host.modifiers = 0;
                host.key(VK_RETURN);
                break;
            case Way::space:
                host.key(VK_SPACE);
                break;
            case Way::tabSpace:
                host.key(VK_TAB);
                host.key(VK_SPACE);
                break;
            case Way::esc:
                host.key(VK_ESCAPE);
                break;
            case Way::close:
                platform::window::inputClose(host.activeWindow());
                break;
            case Way::clickLast:
                clickButton(buttonCount() - 1);
                break;
            }
        });
        host.whenIdle([this, &stillOpen] {
            stillOpen = dialog() && dialog() != &owner;
            if (stillOpen)
                clickButton(buttonCount() - 1);
        });
        const int result = uiMessageBox("Title", "Text", details, exclamation, buttons);
        if (endedByWay)
            *endedByWay = !stillOpen;
        return result;
    }
};

} // namespace

TEST(MessageBox, ButtonSetsAgainstEveryWayOut) {
    struct Case {
        int buttons;
        Way way;
        int result;
        bool endedByWay;
    };
    const Case cases[] = {
        // The first button starts focused; Enter and Space press the focused button, Tab and
        // Shift+Tab move the focus round the buttons.
        {UiMessageYes | UiMessageNo, Way::enter, UiMessageYes, true},
        {UiMessageOk, Way::enter, UiMessageOk, true},
        {UiMessageOk | UiMessageCancel, Way::enter, UiMessageOk, true},
        {UiMessageYes | UiMessageNo, Way::tabEnter, UiMessageNo, true},
        {UiMessageOk | UiMessageCancel, Way::tabEnter, UiMessageCancel, true},
        {UiMessageOk, Way::tabEnter, UiMessageOk, true},
        {UiMessageYes | UiMessageNo | UiMessageCancel, Way::shiftTabEnter, UiMessageCancel, true},
        {UiMessageYes | UiMessageNo, Way::space, UiMessageYes, true},
        {UiMessageOk | UiMessageCancel | UiMessageShow, Way::tabSpace, UiMessageCancel, true},
        // Esc and the close box end only a box that offers a way back.
        {UiMessageOk, Way::esc, UiMessageCancel, true},
        {UiMessageOk | UiMessageCancel, Way::esc, UiMessageCancel, true},
        {UiMessageYes | UiMessageNo | UiMessageCancel, Way::esc, UiMessageCancel, true},
        {UiMessageYes | UiMessageNo, Way::esc, UiMessageNo, false},
        {UiMessageShow | UiMessageOk, Way::esc, UiMessageShow, false},
        {UiMessageOk, Way::close, UiMessageCancel, true},
        {UiMessageYes | UiMessageNo, Way::close, UiMessageNo, false},
        // A click returns the clicked button's bit.
        {UiMessageYes | UiMessageNo, Way::clickLast, UiMessageNo, true},
        {UiMessageOk | UiMessageCancel | UiMessageShow, Way::clickLast, UiMessageShow, true},
    };
    for (const Case& c : cases) {
        Box box;
        bool ended = false;
        EXPECT_EQ(box.run(c.buttons, c.way, &ended), c.result)
            << c.buttons << " way " << static_cast<int>(c.way);
        EXPECT_EQ(ended, c.endedByWay) << c.buttons << " way " << static_cast<int>(c.way);
        EXPECT_EQ(box.host.stuckLoops, 0);
    }
}

// The focused button, and only that one, shows the focus mark: every other pixel of a
// frame inside the button, inverted.
TEST(MessageBox, TheFocusedButtonShowsTheFocusMarkAndTabMovesBoth) {
    const int layouts[] = {UiMessageOk | UiMessageCancel,
                           UiMessageYes | UiMessageNo | UiMessageCancel,
                           UiMessageOk | UiMessageCancel | UiMessageShow};
    for (int buttons : layouts) {
        SCOPED_TRACE(buttons);
        Box box;
        std::vector<int> focused;
        std::vector<std::vector<bool>> marked;
        box.host.whenIdle([&] {
            CWnd* dialog = box.dialog();
            const int n = box.buttonCount();
            for (int step = 0; step <= n; ++step) {
                int index = -1;
                for (int i = 0; i < n; ++i)
                    if (CWnd::GetFocus() == dialog->GetDlgItem(1000 + i))
                        index = i;
                focused.push_back(index);
                box.host.render(dialog->m_hWnd);
                // The mark's corner pixel against the unmarked one beside it on the same row
                // of the button's vertical gradient.
                std::vector<bool> marks;
                for (int i = 0; i < n; ++i) {
                    CRect rect;
                    dialog->GetDlgItem(1000 + i)->GetWindowRect(&rect);
                    dialog->ScreenToClient(&rect);
                    const HWND top = dialog->m_hWnd;
                    marks.push_back(box.host.pixel(top, rect.left + 3, rect.top + 3) !=
                                    box.host.pixel(top, rect.left + 4, rect.top + 3));
                }
                marked.push_back(marks);
                box.host.key(VK_TAB);
            }
            box.clickButton(0);
        });
        uiMessageBox("Title", "Text", "", question, buttons);
        const int n = static_cast<int>(focused.size()) - 1;
        ASSERT_GE(n, 2);
        for (int step = 0; step <= n; ++step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(focused[step], step % n);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(marked[step][i], i == step % n) << "button " << i;
        }
    }
}

TEST(MessageBox, NoButtonsIsRefused) {
    Box box;
    EXPECT_EQ(uiMessageBox("Title", "Text", "", question, 0), 0);
    EXPECT_EQ(uiMessageBox("Title", "Text", "", question, 64), 0);
    EXPECT_EQ(platform::window::topLevelWindows().size(), 1u);
}

TEST(MessageBox, LayoutHeightAndBeep) {
    Box box;
    CRect withDetails, without, okRect, cancelRect;
    int beeps = 0;
    box.host.whenIdle([&] {
        box.dialog()->GetWindowRect(&withDetails);
        beeps = static_cast<int>(box.host.fakes.desktop->beeps.size());
        box.clickButton(0);
    });
    EXPECT_EQ(uiMessageBox("Title", "Text", "Details", exclamation, UiMessageOk), UiMessageOk);
    box.host.whenIdle([&] {
        CWnd* dialog = box.dialog();
        dialog->GetWindowRect(&without);
        dialog->GetDlgItem(1000)->GetWindowRect(&okRect);
        dialog->GetDlgItem(1001)->GetWindowRect(&cancelRect);
        box.clickButton(0);
    });
    EXPECT_EQ(uiMessageBox("Title", "Text", "", exclamation, UiMessageOk | UiMessageCancel),
              UiMessageOk);
    EXPECT_EQ(beeps, 1);
    const CRect template501 = platform::window::dialogUnitsToPixels(CRect(0, 0, 239, 174));
    EXPECT_EQ(withDetails.Height(), template501.Height());
    EXPECT_EQ(without.Height(), static_cast<int>(0.8 * template501.Height()));
    EXPECT_EQ(without.Width(), template501.Width());
    EXPECT_NEAR(without.CenterPoint().y, withDetails.CenterPoint().y, 1);
    // OK left of Cancel, 14 pixels apart, centred as a pair.
    EXPECT_EQ(cancelRect.left - okRect.right, 14);
    EXPECT_EQ(okRect.Width(), 70);
    EXPECT_EQ(okRect.Height(), 24);
    EXPECT_NEAR((okRect.left + cancelRect.right) / 2.0, without.CenterPoint().x, 2);
}

TEST(MessageBox, IconFilesAndUnknownIcon) {
    EXPECT_EQ(CUiDialogMessage::iconFileFor(exclamation),
              getUiFolder() + "/icons/icons_message/uim_Exclamation.svg");
    EXPECT_EQ(CUiDialogMessage::iconFileFor(stop),
              getUiFolder() + "/icons/icons_message/uim_Stop.svg");
    EXPECT_EQ(CUiDialogMessage::iconFileFor(5), "");
    Box box;
    int beeps = -1;
    box.host.whenIdle([&] {
        beeps = static_cast<int>(box.host.fakes.desktop->beeps.size());
        box.clickButton(0);
    });
    EXPECT_EQ(uiMessageBox("T", "X", "", static_cast<UiMessageIcon>(5), UiMessageOk), UiMessageOk);
    EXPECT_EQ(beeps, 0);
}
