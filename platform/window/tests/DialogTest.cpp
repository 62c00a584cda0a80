#include "platform/window/Dialog.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/Accelerators.h"
#include "platform/window/Button.h"
#include "platform/window/DocView.h"
#include "platform/window/Edit.h"
#include "platform/window/WindowSystem.h"

#include "Probe.h"

#include <gtest/gtest.h>

using platform::testhost::TestHost;
using platform::window::DialogTemplate;
using platform::window::dialogUnitsToPixels;

namespace {

constexpr int kEditId = 1001;
constexpr int kCheckId = 1002;

DialogTemplate sampleTemplate() {
    DialogTemplate t;
    t.caption = "Sample";
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 200;
    t.cy = 100;
    t.items = {
        {"Edit", "", kEditId, WS_TABSTOP | WS_VISIBLE, 10, 10, 100, 14},
        {"Button", "Check", kCheckId, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 10, 30, 100, 10},
        {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 90, 80, 50, 14},
        {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 145, 80, 50, 14},
    };
    return t;
}

TEST(DialogUnits, ConvertWithTheDialogFontBaseUnitsTimesTheScale) {
    struct Case {
        double scale;
        CRect units;
        CRect pixels;
    };
    const Case cases[] = {
        {1.0, CRect(0, 0, 4, 8), CRect(0, 0, 6, 13)},
        {1.0, CRect(10, 10, 110, 24), CRect(15, 16, 165, 39)},
        {1.0, CRect(0, 0, 239, 174), CRect(0, 0, 359, 283)},
        {1.5, CRect(0, 0, 4, 8), CRect(0, 0, 9, 20)},
        {1.5, CRect(10, 10, 110, 24), CRect(23, 24, 248, 59)},
        {1.5, CRect(0, 0, 239, 174), CRect(0, 0, 538, 424)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " right " << c.units.right);
        TestHost host(c.scale);
        EXPECT_EQ(dialogUnitsToPixels(c.units), c.pixels);
    }
}

TEST(DialogUnits, TemplateSizesTheClientAreaAndItsControls) {
    for (double scale : {1.0, 1.5}) {
        TestHost host(scale);
        const DialogTemplate t = sampleTemplate();
        CDialog dialog(&t);
        CRect client, edit;
        host.whenIdle([&] {
            dialog.GetClientRect(&client);
            dialog.GetDlgItem(kEditId)->GetWindowRect(&edit);
            dialog.ScreenToClient(&edit);
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
        EXPECT_EQ(client.Size(), dialogUnitsToPixels(CRect(0, 0, 200, 100)).Size());
        EXPECT_EQ(edit, dialogUnitsToPixels(CRect(10, 10, 110, 24)));
    }
}

class OwnerFrame : public CFrameWnd {};

TEST(ModalDialog, DisablesAndCentresOnItsOwnerAndEndsByKeys) {
    struct Case {
        const char* name;
        std::function<void(TestHost&, CDialog&)> act;
        std::intptr_t result;
    };
    const Case cases[] = {
        {"enterIsTheDefaultButton", [](TestHost& h, CDialog&) { h.key(VK_RETURN); }, IDOK},
        {"escapeCancels", [](TestHost& h, CDialog&) { h.key(VK_ESCAPE); }, IDCANCEL},
        {"clickOnCancel",
         [](TestHost& h, CDialog& d) {
             CRect cancel;
             d.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
             h.click(cancel.CenterPoint());
         },
         IDCANCEL},
        {"closeBoxCancels", [](TestHost&, CDialog& d) { platform::window::inputClose(d.m_hWnd); },
         IDCANCEL},
        {"enterOnAFocusedPushButtonPressesIt",
         [](TestHost& h, CDialog& d) {
             d.GetDlgItem(IDCANCEL)->SetFocus();
             h.key(VK_RETURN);
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        OwnerFrame owner;
        owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                       CRect(100, 100, 900, 700), nullptr, 0);
        AfxSetMainWnd(&owner);
        const DialogTemplate t = sampleTemplate();
        CDialog dialog(&t);
        bool ownerDisabled = false;
        CPoint dialogCentre;
        host.whenIdle([&] {
            ownerDisabled = !owner.IsWindowEnabled();
            CRect rect;
            dialog.GetWindowRect(&rect);
            dialogCentre = rect.CenterPoint();
            c.act(host, dialog);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(owner.IsWindowEnabled());
        EXPECT_NEAR(dialogCentre.x, 500, 1);
        EXPECT_NEAR(dialogCentre.y, 400, 1);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        EXPECT_EQ(host.activeWindow(), owner.m_hWnd);
        AfxSetMainWnd(nullptr);
    }
}

// Binds the template's check box to an object of the program's class.
class CountingCheck : public CButton {
public:
    int clicks = 0;

protected:
    void OnLButtonUp(UINT flags, CPoint point) override {
        ++clicks;
        CButton::OnLButtonUp(flags, point);
    }
};

class BoundDialog : public CDialog {
public:
    explicit BoundDialog(const DialogTemplate* t) : CDialog(t) {}
    CountingCheck check;
    int checked = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, kCheckId, check);
        DDX_Check(pDX, kCheckId, checked);
    }
};

TEST(ModalDialog, DataExchangeBindsControlsAndReadsThemOnOk) {
    TestHost host;
    const DialogTemplate t = sampleTemplate();
    BoundDialog dialog(&t);
    host.whenIdle([&] {
        CRect box;
        dialog.check.GetWindowRect(&box);
        host.click(CPoint(box.left + 3, box.CenterPoint().y));
        host.key(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.check.clicks, 1);
    EXPECT_EQ(dialog.checked, BST_CHECKED);
}

// The shell's frame with an accelerator, a view, and a modeless tool dialog with an edit.
constexpr UINT kAccelTable = 128;
constexpr UINT kSaveCommand = 0x8015;

class ToolDialog : public CDialog {
public:
    ToolDialog(const DialogTemplate* t, CFrameWnd* frame, bool forwardKeys)
        : CDialog(t, frame), m_frame(frame), m_forward(forwardKeys) {}
    BOOL PreTranslateMessage(MSG* pMsg) override {
        // Where a dialog passes its keys on, the main frame's accelerators come first.
        if (m_forward && m_frame->PreTranslateMessage(pMsg))
            return TRUE;
        return CDialog::PreTranslateMessage(pMsg);
    }

private:
    CFrameWnd* m_frame;
    bool m_forward;
};

class CommandView : public CView {
public:
    int saves = 0;
    CommandView() { mapCommand(kSaveCommand, &CommandView::onSave); }

private:
    void onSave() { ++saves; }
};

TEST(Accelerators, FocusInADialogEditKeepsTheKeyUnlessTheDialogForwardsIt) {
    platform::window::registerAcceleratorTable(
        kAccelTable, {{FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(kSaveCommand)}});
    struct Case {
        const char* name;
        bool inDialog;
        bool forward;
        int saves;
        std::string editText;
    };
    const Case cases[] = {
        {"focusInTheView", false, false, 1, ""},
        {"focusInDialogEdit", true, false, 0, ""},
        {"focusInForwardingDialogEdit", true, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        CFrameWnd frame;
        ASSERT_TRUE(frame.LoadFrame(kAccelTable));
        CommandView view;
        CRect client;
        frame.GetClientRect(&client);
        view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &frame, AFX_IDW_PANE_FIRST);
        frame.SetActiveView(&view);
        frame.ShowWindow(SW_SHOW);
        const DialogTemplate t = sampleTemplate();
        ToolDialog dialog(&t, &frame, c.forward);
        ASSERT_TRUE(dialog.Create(0, &frame));
        dialog.ShowWindow(SW_SHOW);
        if (c.inDialog)
            dialog.GetDlgItem(kEditId)->SetFocus();
        else
            view.SetFocus();
        host.modifiers = platform::window::kControl;
        host.key('S', "s");
        host.modifiers = 0;
        EXPECT_EQ(view.saves, c.saves);
        EXPECT_EQ(dialog.GetDlgItem(kEditId)->GetWindowTextString(), c.editText);
        // Plain typing still reaches the edit.
        if (c.inDialog) {
            host.key('A', "a");
            EXPECT_EQ(dialog.GetDlgItem(kEditId)->GetWindowTextString(), "a");
        }
        dialog.DestroyWindow();
    }
}

TEST(ModalDialog, TabMovesThroughTheTabStops) {
    TestHost host;
    const DialogTemplate t = sampleTemplate();
    CDialog dialog(&t);
    std::vector<int> order;
    host.whenIdle([&] {
        for (int i = 0; i < 5; ++i) {
            order.push_back(CWnd::GetFocus()->GetDlgCtrlID());
            host.key(VK_TAB);
        }
        host.modifiers = platform::window::kShift;
        host.key(VK_TAB);
        host.modifiers = 0;
        order.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(order, (std::vector<int>{kEditId, kCheckId, IDOK, IDCANCEL, kEditId, kEditId}));
}

} // namespace
