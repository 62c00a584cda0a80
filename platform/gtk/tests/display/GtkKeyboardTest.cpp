// Typing into the window layer's windows on the test desktop, whose window manager gives the
// keyboard as a user's desktop does: to the window it activates or to the one clicked.

#include "platform/gtk/GtkHost.h"
#include "platform/window/Accelerators.h"
#include "platform/window/ComboBox.h"
#include "platform/window/Dc.h"
#include "platform/window/Dialog.h"
#include "platform/window/Edit.h"
#include "testsupport/display/Desktop.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Last: Xlib's macros would spoil the headers above.
#include <gdk/gdkx.h>

using platform::gtk::GtkHost;
using testsupport::display::Desktop;
using namespace std::chrono_literals;

namespace {

constexpr int kEditId = 100;
constexpr int kListId = 101;
constexpr UINT kAccelerators = 900;

// Punctuation of a US keyboard, accented letters that no key of it has, CJK and a character
// beyond 16 bits: xdotool types the last three on a key code it maps for a moment.
const std::string kTyped[] = {
    "a/b:c;d'e?f\"g[h]i\\j|k~l`m{n}o<p>q,r.s",
    "Grüße, Ærø — ñandú",
    "漢字 テスト",
    "😀 ok",
};

void pumpGtk() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// The window's X property as xprop prints it.
std::string property(unsigned long xid, const std::string& name) {
    return testsupport::display::runProcess({"xprop", "-id", std::to_string(xid), name}, 5s,
                                            pumpGtk)
        .output;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A main window with an accelerator on a printable key (Shift+3, "#") and one on Ctrl+B.
class Frame : public CWnd {
public:
    Frame() {
        mapHandler<WM_COMMAND>(&Frame::OnCommand);
        mapHandler<WM_PAINT>(&Frame::OnPaint);
    }
    int commands = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        static const HACCEL table = [] {
            platform::window::registerAcceleratorTable(
                kAccelerators, {{FVIRTKEY | FSHIFT, '3', 1}, {FVIRTKEY | FCONTROL, 'B', 2}});
            return LoadAccelerators(kAccelerators);
        }();
        return TranslateAccelerator(m_hWnd, table, msg);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) {
        if (HIWORD(wParam) == 1)
            ++commands;
        return TRUE;
    }
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(60, 60, 60));
    }
};

// The letters that a US keyboard lacks, put on free keys as a layout that has them puts them
// (a capital on the shifted level of its small letter), for the time of a test. Without
// them xdotool maps each such letter on a spare key for the moment of its press, and a
// client that reads the key map a little late sees nothing there.
class ExtraLetters {
public:
    ExtraLetters() {
        m_display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
        std::set<gunichar> letters;
        for (const std::string& text : kTyped)
            for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p))
                if (const gunichar ch = g_utf8_get_char(p); ch >= 0x80)
                    letters.insert(g_unichar_tolower(ch));
        int first = 0, last = 0, perKey = 0;
        XDisplayKeycodes(m_display, &first, &last);
        KeySym* map = XGetKeyboardMapping(m_display, first, last - first + 1, &perKey);
        auto letter = letters.begin();
        for (int code = last; code >= first && letter != letters.end(); --code) {
            const KeySym* syms = map + (code - first) * perKey;
            if (std::any_of(syms, syms + perKey, [](KeySym sym) { return sym != NoSymbol; }))
                continue;
            KeySym pair[2] = {gdk_unicode_to_keyval(*letter),
                              gdk_unicode_to_keyval(g_unichar_toupper(*letter))};
            XChangeKeyboardMapping(m_display, code, 2, pair, 1);
            m_codes.push_back(code);
            ++letter;
        }
        XFree(map);
        XSync(m_display, False);
        complete = letter == letters.end();
    }
    ~ExtraLetters() {
        for (const int code : m_codes) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(m_display, code, 2, none, 1);
        }
        XSync(m_display, False);
    }
    ExtraLetters(const ExtraLetters&) = delete;
    ExtraLetters& operator=(const ExtraLetters&) = delete;
    bool complete = false;

private:
    Display* m_display = nullptr;
    std::vector<int> m_codes;
};

// Types each text into the edit, emptied before each, and checks what it holds.
void typeEach(Desktop& desktop, CWnd& edit) {
    for (const std::string& text : kTyped) {
        SCOPED_TRACE(text);
        edit.SetWindowText("");
        ASSERT_TRUE(desktop.type(text));
        desktop.waitUntil([&] { return edit.GetWindowTextString() == text; }, 5s);
        EXPECT_EQ(edit.GetWindowTextString(), text);
    }
}

struct Scene {
    GtkHost host;
    ExtraLetters letters;
    Desktop desktop{pumpGtk};
    Frame frame;
    CEdit edit;

    // The main window, activated by the window manager as it opens.
    void open(int showCommand = SW_SHOW) {
        ASSERT_TRUE(host.ok());
        ASSERT_TRUE(desktop.ok());
        ASSERT_TRUE(letters.complete) << "too few free keys for the letters";
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Keyboard", WS_OVERLAPPEDWINDOW,
                                   CRect(200, 150, 800, 550), nullptr, 0));
        edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(20, 20, 560, 50), &frame,
                    1);
        frame.ShowWindow(showCommand);
        ASSERT_TRUE(desktop.waitUntil([&] { return host.xidOf(frame.m_hWnd) != 0; }));
        // Beside a full test run the window manager may take its time.
        ASSERT_TRUE(desktop.waitForFocus(host.xidOf(frame.m_hWnd), 20s))
            << "the window manager did not activate the new window";
    }
    ~Scene() {
        if (IsWindow(frame.m_hWnd))
            frame.DestroyWindow();
    }
};

TEST(GtkKeyboard, EveryCharacterTypedArrivesAndAcceleratorsTakeTheirKeys) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    Scene scene;
    scene.open();
    CRect box;
    scene.edit.GetWindowRect(&box);
    ASSERT_TRUE(scene.desktop.click(box.left + 10, box.CenterPoint().y));
    ASSERT_TRUE(scene.desktop.waitUntil([&] { return CWnd::GetFocus() == &scene.edit; }));
    typeEach(scene.desktop, scene.edit);

    // An accelerator's key makes no character, a printable one ("#") included.
    scene.edit.SetWindowText("");
    ASSERT_TRUE(scene.desktop.keys({"shift+3", "ctrl+b"}));
    ASSERT_TRUE(scene.desktop.type("x"));
    scene.desktop.waitUntil([&] { return !scene.edit.GetWindowTextString().empty(); });
    EXPECT_EQ(scene.edit.GetWindowTextString(), "x");
    EXPECT_EQ(scene.frame.commands, 2);
}

TEST(GtkKeyboard, MaximisedWindowIsMaximisedForTheWindowManager) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    Scene scene;
    scene.open(SW_SHOWMAXIMIZED);
    const unsigned long xid = scene.host.xidOf(scene.frame.m_hWnd);
    std::string state;
    scene.desktop.waitUntil([&] {
        state = property(xid, "_NET_WM_STATE");
        return contains(state, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               contains(state, "_NET_WM_STATE_MAXIMIZED_HORZ");
    });
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_MAXIMIZED_VERT")) << state;
    EXPECT_TRUE(contains(state, "_NET_WM_STATE_MAXIMIZED_HORZ")) << state;
}

// A name entry as a dialog without a caption, with a drop list.
class NameDialog : public CDialog {
public:
    using CDialog::CDialog;
    std::string closedBy;
    std::string accepted;

protected:
    BOOL OnInitDialog() override {
        auto* list = static_cast<CComboBox*>(GetDlgItem(kListId));
        for (const char* item : {"first", "second", "third"})
            list->AddString(item);
        list->SetCurSel(0);
        return CDialog::OnInitDialog();
    }
    void OnOK() override {
        closedBy = "OK";
        accepted = GetDlgItem(kEditId)->GetWindowTextString();
        CDialog::OnOK();
    }
    void OnCancel() override {
        closedBy = "Cancel";
        CDialog::OnCancel();
    }
};

platform::window::DialogTemplate dialogTemplate(DWORD style) {
    platform::window::DialogTemplate dialog;
    dialog.style = style;
    dialog.caption = (style & WS_CAPTION) ? "Named" : "";
    dialog.cx = 200;
    dialog.cy = 80;
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    dialog.items = {
        {"Edit", "", kEditId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 8, 8, 184, 14},
        {"ComboBox", "", kListId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 8, 28, 100,
         60},
        {"Button", "OK", IDOK, button | BS_DEFPUSHBUTTON, 88, 60, 50, 14},
        {"Button", "Cancel", IDCANCEL, button, 142, 60, 50, 14},
    };
    return dialog;
}

// Runs the dialog modally with whileOpen called once inside its loop; a dialog still open
// after it is ended, so that a failure cannot hang the test.
std::intptr_t runModal(NameDialog& dialog, const std::function<void()>& whileOpen) {
    struct Pending {
        NameDialog* dialog;
        const std::function<void()>* whileOpen;
    } pending{&dialog, &whileOpen};
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* p = static_cast<Pending*>(data);
            (*p->whileOpen)();
            if (p->dialog->closedBy.empty() && IsWindow(p->dialog->m_hWnd))
                p->dialog->EndDialog(-2);
            return G_SOURCE_REMOVE;
        },
        &pending);
    return dialog.DoModal();
}

constexpr DWORD kCaptionless = WS_POPUP | WS_BORDER | DS_MODALFRAME | DS_CENTER;

// The dialog's window, once the window manager has given it the keyboard.
unsigned long focusedDialog(Scene& scene, CWnd& dialog) {
    unsigned long xid = 0;
    scene.desktop.waitUntil([&] { return (xid = scene.host.xidOf(dialog.m_hWnd)) != 0; });
    EXPECT_TRUE(scene.desktop.waitForFocus(xid))
        << "the window manager did not give the dialog the keyboard";
    return xid;
}

TEST(GtkKeyboard, CaptionlessModalDialogGetsTheKeyboardAndItsDropListTheMouse) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    Scene scene;
    scene.open();
    const platform::window::DialogTemplate layout = dialogTemplate(kCaptionless);
    NameDialog dialog(&layout, &scene.frame);
    const std::intptr_t result = runModal(dialog, [&] {
        const unsigned long xid = focusedDialog(scene, dialog);
        ASSERT_TRUE(scene.desktop.hasFocus(xid));
        // A window of the window manager's own, transient for its owner and modal.
        char owner[32];
        std::snprintf(owner, sizeof owner, "0x%lx", scene.host.xidOf(scene.frame.m_hWnd));
        EXPECT_TRUE(contains(property(xid, "WM_TRANSIENT_FOR"), owner));
        EXPECT_TRUE(contains(property(xid, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));
        EXPECT_TRUE(contains(property(xid, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
        typeEach(scene.desktop, *dialog.GetDlgItem(kEditId));

        // The drop list opens over the modal dialog and takes its click.
        auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(kListId));
        CRect box;
        list->GetWindowRect(&box);
        ASSERT_TRUE(scene.desktop.click(box.CenterPoint().x, box.CenterPoint().y));
        ASSERT_TRUE(scene.desktop.waitUntil([&] { return list->GetDroppedState(); }));
        const int row = list->GetItemHeight(0);
        ASSERT_TRUE(scene.desktop.click(box.CenterPoint().x, box.bottom + 1 + row * 3 / 2));
        scene.desktop.waitUntil([&] { return !list->GetDroppedState(); });
        EXPECT_EQ(list->GetCurSel(), 1);

        dialog.GetDlgItem(kEditId)->SetWindowText("Calm");
        ASSERT_TRUE(scene.desktop.waitForFocus(xid));
        ASSERT_TRUE(scene.desktop.keys({"Return"}));
        scene.desktop.waitUntil([&] { return !dialog.closedBy.empty(); });
    });
    EXPECT_EQ(dialog.closedBy, "OK");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.accepted, "Calm");
}

// A click whose release comes at once, as a tap's does, is in before the opened list holds
// the pointer: the list opens all the same and keeps its item.
TEST(GtkKeyboard, AClickReleasedAtOnceOpensTheDropListAndPicksNothing) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    Scene scene;
    scene.open();
    const platform::window::DialogTemplate layout = dialogTemplate(kCaptionless);
    NameDialog dialog(&layout, &scene.frame);
    bool open = false;
    int chosen = -1;
    runModal(dialog, [&] {
        focusedDialog(scene, dialog);
        auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(kListId));
        // Rows enough that the click's place in the dialog falls on one of the open list's.
        for (int item = 4; item <= 20; ++item)
            list->AddString(std::to_string(item));
        CRect box;
        list->GetWindowRect(&box);
        ASSERT_TRUE(scene.desktop.click(box.CenterPoint().x, box.CenterPoint().y));
        scene.desktop.waitUntil([&] { return list->GetDroppedState(); });
        // Whatever the release would do is done by then.
        scene.desktop.waitUntil([] { return false; }, 500ms);
        open = list->GetDroppedState();
        chosen = list->GetCurSel();
        list->ShowDropDown(FALSE);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(chosen, 0);
}

TEST(GtkKeyboard, EscapeReachesTheCaptionlessDialog) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    Scene scene;
    scene.open();
    const platform::window::DialogTemplate layout = dialogTemplate(WS_POPUP | DS_CENTER);
    NameDialog dialog(&layout, &scene.frame);
    const std::intptr_t result = runModal(dialog, [&] {
        focusedDialog(scene, dialog);
        ASSERT_TRUE(scene.desktop.keys({"Escape"}));
        scene.desktop.waitUntil([&] { return !dialog.closedBy.empty(); });
    });
    EXPECT_EQ(dialog.closedBy, "Cancel");
    EXPECT_EQ(result, IDCANCEL);
}

// A dialog is a dialog for the window manager, and it offers no maximise unless the style
// asks for it.
TEST(GtkKeyboard, DialogsAreDialogsWithoutMaximiseUnlessTheirStyleAsks) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    struct Case {
        const char* what;
        DWORD style;
        const char* type;
        bool maximise;
    };
    const Case cases[] = {
        {"message box", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
         "_NET_WM_WINDOW_TYPE_DIALOG", false},
        {"captionless dialog", kCaptionless, "_NET_WM_WINDOW_TYPE_DIALOG", false},
        {"dialog with both boxes",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
         "_NET_WM_WINDOW_TYPE_NORMAL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.open();
        const platform::window::DialogTemplate layout = dialogTemplate(c.style);
        NameDialog dialog(&layout, &scene.frame);
        runModal(dialog, [&] {
            const unsigned long xid = focusedDialog(scene, dialog);
            EXPECT_TRUE(contains(property(xid, "_NET_WM_WINDOW_TYPE"), c.type));
            const std::string actions = property(xid, "_NET_WM_ALLOWED_ACTIONS");
            // Only windows that the window manager manages have the property at all.
            EXPECT_TRUE(contains(actions, "_NET_WM_ACTION_CLOSE")) << actions;
            EXPECT_EQ(contains(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"), c.maximise) << actions;
            scene.desktop.keys({"Escape"});
            scene.desktop.waitUntil([&] { return !dialog.closedBy.empty(); });
        });
    }
}

} // namespace
