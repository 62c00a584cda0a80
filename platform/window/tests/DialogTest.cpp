/*
 * Exercises dialogs built from in-memory templates: unit conversion, modal runs, data exchange,
 * tab order, ownership and key forwarding, all driven by simulated input from a TestHost. DoModal
 * returns only once its dialog has ended, so a modal test first queues a callback with whenIdle;
 * it runs inside the dialog's loop, sends input or reads state, and sees to it that the dialog
 * ends. Values seen there are kept for checks after the return. The main window set through
 * AfxSetMainWnd is global state that owns parentless dialogs, so it is cleared again before its
 * frame is destroyed.
 */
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

// Items are given as class, text, id, style, x, y, width and height in dialog units, so the edit's
// 10, 10, 100, 14 is the rectangle (10, 10, 110, 24). Their order is also the tab order that the
// tab test expects. A dialog is handed a pointer to the template, so callers keep the returned
// value in a local that outlives the dialog.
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
    // At scale 1.0, 4 units across make 6 pixels and 8 units down make 13, so 110 gives 110 * 6 /
    // 4 = 165, and 239 gives 358.5, rounded up to 359. At 1.5 the 8 units make 19.5 pixels, which
    // must not be rounded early: 174 * 19.5 / 8 = 424.1 gives 424, while a base of 20 would give
    // 435.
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
        // The window exists only while DoModal runs, so it is measured from the callback.
        // EndDialog is what lets DoModal return.
        host.whenIdle([&] {
            dialog.GetClientRect(&client);
            dialog.GetDlgItem(kEditId)->GetWindowRect(&edit);
            dialog.ScreenToClient(&edit);
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
        // The template's size is that of the client area, without caption and border: 200 by 100
        // units are 300 by 163 pixels at scale 1.0.
        EXPECT_EQ(client.Size(), dialogUnitsToPixels(CRect(0, 0, 200, 100)).Size());
        EXPECT_EQ(edit, dialogUnitsToPixels(CRect(10, 10, 110, 24)));
    }
}

class OwnerFrame : public CFrameWnd {};

TEST(ModalDialog, DisablesAndCentresOnItsOwnerAndEndsByKeys) {
    // act has to bring about the end of the dialog, as nothing after it calls EndDialog; result is
    // the id that DoModal should then return.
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
             // With the focus on a push button, Enter presses that button instead of the default
             // OK.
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
        // The dialog below is given no parent, so the main window becomes its owner.
        AfxSetMainWnd(&owner);
        const DialogTemplate t = sampleTemplate();
        CDialog dialog(&t);
        bool ownerDisabled = false;
        CPoint dialogCentre;
        host.whenIdle([&] {
            // Read before act, which ends the dialog and so enables the owner again.
            ownerDisabled = !owner.IsWindowEnabled();
            CRect rect;
            dialog.GetWindowRect(&rect);
            dialogCentre = rect.CenterPoint();
            c.act(host, dialog);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(owner.IsWindowEnabled());
        // The owner spans 100 to 900 by 100 to 700, so its centre is (500, 400); the slack covers
        // halving an odd size.
        EXPECT_NEAR(dialogCentre.x, 500, 1);
        EXPECT_NEAR(dialogCentre.y, 400, 1);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        EXPECT_EQ(host.activeWindow(), owner.m_hWnd);
        // The frame is a local of this pass, so the global pointer to it must not outlast it.
        AfxSetMainWnd(nullptr);
    }
}

// Binds the template's check box to an object of the program's class.
class CountingCheck : public CButton {
public:
    CountingCheck() { mapHandler<WM_LBUTTONUP>(&CountingCheck::OnLButtonUp); }
    int clicks = 0;

protected:
    // Counts the release, then passes it to the base class for the button's own work; the test
    // needs both the count and the toggled check.
    void OnLButtonUp(UINT flags, CPoint point) {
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
    // Serves both directions of the exchange. DDX_Control attaches check to the template's
    // control, so that its handlers run; DDX_Check copies the state between that control and
    // checked.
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
        // A check box does not take Enter for itself, so the default OK is pressed, and that reads
        // the control's state into checked.
        host.key(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.check.clicks, 1);
    EXPECT_EQ(dialog.checked, BST_CHECKED);
}

// The shell's frame with an accelerator, a view, and a modeless tool dialog with an edit.
constexpr UINT kAccelTable = 128;
constexpr UINT kSaveCommand = 0x8015;

// Keeps a plain pointer to the frame, so the frame has to outlive the dialog. With m_forward set,
// a key that the frame translates stops there and never reaches the edit; others go on to the
// usual dialog handling.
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
    // Registered under the id that LoadFrame is given below, which ties Ctrl+S to the frame.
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
        // The frame passes commands to its active view, which is how a save reaches the view while
        // the focus is in the dialog.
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
        // Modifiers stay set until changed; left at Ctrl, they would turn the plain A below into a
        // chord too.
        host.modifiers = platform::window::kControl;
        // The key carries the text "s", so an edit that is still empty shows that the chord typed
        // nothing.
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
        // Five passes record the focus before each Tab: edit, check box, OK, Cancel and, after
        // wrapping round, the edit. The fifth Tab moves on to the check box, so Shift+Tab returns
        // to the edit, the sixth entry.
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

// The main window that dialogs given no parent belong to, for one test.
struct MainFrame : OwnerFrame {
    MainFrame() {
        CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 900, 700),
                 nullptr, 0);
        AfxSetMainWnd(this);
    }
    ~MainFrame() override { AfxSetMainWnd(nullptr); }
};

class CancelCountingDialog : public CDialog {
public:
    using CDialog::CDialog;
    // Stays 0 unless a click gets through to a disabled dialog, because the test ends its dialogs
    // with EndDialog and not with Cancel.
    int cancels = 0;

protected:
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }
};

// Dialogs opened one inside the other, none given a parent: each belongs to the one
// beneath it, which takes no input until the inner one ends and is active again after.
TEST(ModalDialog, OneGivenNoParentBelongsToTheInnermostRunningDialog) {
    for (int depth : {1, 2, 3}) {
        SCOPED_TRACE(depth);
        TestHost host;
        MainFrame frame;
        const DialogTemplate t = sampleTemplate();
        std::vector<std::unique_ptr<CancelCountingDialog>> dialogs;
        for (int i = 0; i < depth; ++i)
            dialogs.push_back(std::make_unique<CancelCountingDialog>(&t));
        const auto beneath = [&](int level) -> CWnd* {
            return level == 0 ? static_cast<CWnd*>(&frame) : dialogs[level - 1].get();
        };
        // The defaults are the opposite of what is expected, so a level that is never visited
        // fails its checks.
        struct Seen {
            CWnd* owner = nullptr;
            bool beneathEnabled = true;
            bool beneathEnabledAfter = false;
            bool beneathActiveAfter = false;
        };
        std::vector<Seen> seen(depth);
        // Queues the work for one level. Each level but the last queues the next and opens it from
        // inside its own callback, so the DoModal calls nest. With depth 3, level 0 opens 1, 1
        // opens 2, and 2 inspects all three before they end from the inside out.
        std::function<void(int)> run = [&](int level) {
            // level is copied because run may have returned by the time the callback is called.
            host.whenIdle([&, level] {
                if (level + 1 < depth) {
                    run(level + 1);
                    EXPECT_EQ(dialogs[level + 1]->DoModal(), IDOK);
                    seen[level + 1].beneathEnabledAfter = dialogs[level]->IsWindowEnabled() != 0;
                    seen[level + 1].beneathActiveAfter =
                        host.activeWindow() == dialogs[level]->m_hWnd;
                    dialogs[level]->EndDialog(IDOK);
                    return;
                }
                for (int i = 0; i <= level; ++i) {
                    seen[i].owner = dialogs[i]->GetOwner();
                    seen[i].beneathEnabled = beneath(i)->IsWindowEnabled() != 0;
                }
                // Out of the way, so that a click can reach the Cancel button beneath.
                CRect rect;
                dialogs[level]->GetWindowRect(&rect);
                dialogs[level]->MoveWindow(0, 0, rect.Width(), rect.Height());
                for (int i = 0; i < level; ++i) {
                    CRect cancel;
                    dialogs[i]->GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
                    host.click(cancel.CenterPoint());
                }
                dialogs[level]->EndDialog(IDOK);
            });
        };
        run(0);
        EXPECT_EQ(dialogs[0]->DoModal(), IDOK);
        for (int level = 0; level < depth; ++level) {
            SCOPED_TRACE(level);
            EXPECT_EQ(seen[level].owner, beneath(level));
            EXPECT_FALSE(seen[level].beneathEnabled);
            EXPECT_EQ(dialogs[level]->cancels, 0);
            // Beneath level 0 lies the frame, which is checked after the loop instead.
            if (level > 0) {
                EXPECT_TRUE(seen[level].beneathEnabledAfter);
                EXPECT_TRUE(seen[level].beneathActiveAfter);
            }
        }
        EXPECT_TRUE(frame.IsWindowEnabled());
        EXPECT_EQ(host.activeWindow(), frame.m_hWnd);
        EXPECT_EQ(host.stuckLoops, 0);
    }
}

// A window that takes the capture on a press and opens a modal dialog during it.
class PressOpensDialog : public CWnd {
public:
    explicit PressOpensDialog(const DialogTemplate& t) : m_template(t) {
        mapHandler<WM_LBUTTONDOWN>(&PressOpensDialog::OnLButtonDown);
        mapHandler<WM_LBUTTONUP>(&PressOpensDialog::OnLButtonUp);
        mapHandler<WM_MOUSEMOVE>(&PressOpensDialog::OnMouseMove);
        mapHandler<WM_CANCELMODE>(&PressOpensDialog::OnCancelMode);
        mapHandler<WM_CAPTURECHANGED>(&PressOpensDialog::OnCaptureChanged);
    }
    std::vector<std::string> log;

protected:
    // The dialog's loop runs inside this handler, so the press is not finished until DoModal
    // returns, and a release sent meanwhile is handled in that loop.
    void OnLButtonDown(UINT, CPoint) {
        SetCapture();
        CDialog dialog(&m_template);
        dialog.DoModal();
    }
    void OnLButtonUp(UINT, CPoint) { log.push_back("up"); }
    void OnMouseMove(UINT, CPoint) {
        // Logged only while the capture is held, so ordinary moves over the window leave no entry.
        if (GetCapture() == this)
            log.push_back("captured move");
    }
    void OnCancelMode() {
        log.push_back("cancelmode");
        CWnd::OnCancelMode();
    }
    void OnCaptureChanged(CWnd*) { log.push_back("capturechanged"); }

private:
    const DialogTemplate& m_template;
};

// A modal dialog that opens during a press ends it: the pressed window gets the cancel and
// lets go of the capture, so that neither the release over the dialog nor the moves after
// it reach that window as a drag.
TEST(ModalDialog, OpeningDuringAPressCancelsItAndReleasesTheCapture) {
    TestHost host;
    MainFrame frame;
    const DialogTemplate t = sampleTemplate();
    PressOpensDialog pressed(t);
    pressed.Create(nullptr, "pressed", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &frame, 0);
    // Starts as a real handle, so the check for null fails if the callback never runs.
    HWND captureInDialog = frame.m_hWnd;
    // Queued before the press, since press returns only after the dialog has ended. The dialog is
    // centred near (500, 400), so the release at (450, 400) happens over it.
    host.whenIdle([&] {
        captureInDialog = ::GetCapture();
        host.moveTo({450, 400});
        host.release();
        host.key(VK_ESCAPE);
    });
    host.moveTo({200, 200});
    host.press();
    // With the dialog gone, this crosses the pressed window again; a capture still held would add
    // an entry to the log.
    host.moveTo({350, 200});
    EXPECT_EQ(captureInDialog, nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(pressed.log, (std::vector<std::string>{"cancelmode", "capturechanged"}));
    EXPECT_EQ(host.stuckLoops, 0);
}

} // namespace
