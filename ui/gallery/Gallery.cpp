// The control gallery: every control of the toolkit, the message box and a popup menu in
// real windows on the X server, photographed from the screen and checked at key pixels.
// Usage: orven_ui_gallery <output folder>. Exit code 77 when there is no display.

#include "platform/gtk/GtkHost.h"
#include "platform/window/WindowSystem.h"
#include "ui/Drawing.h"
#include "ui/Theme.h"
#include "ui/UiCommands.h"
#include "ui/UiControlButtonIcon.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlCheckbox.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlEdit.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlList.h"
#include "ui/UiControlProgress.h"
#include "ui/UiControlSeparator.h"
#include "ui/UiControlSlider.h"
#include "ui/UiControlTabs.h"
#include "ui/UiControlTime.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMenuPopup.h"
#include "ui/UiSvgIcon.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kSkipped = 77;
constexpr UINT_PTR kShotTimer = 1;

void runFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A photograph of the whole screen.
struct Shot {
    GdkPixbuf* pixbuf = nullptr;
    // Keeps the part of the screen around the area for review.
    Shot(const std::string& path, CRect area) {
        GdkWindow* root = gdk_get_default_root_window();
        const int width = gdk_window_get_width(root), height = gdk_window_get_height(root);
        pixbuf = gdk_pixbuf_get_from_window(root, 0, 0, width, height);
        if (!pixbuf)
            return;
        area.InflateRect(40, 40);
        area.IntersectRect(area, CRect(0, 0, width, height));
        GdkPixbuf* part =
            gdk_pixbuf_new_subpixbuf(pixbuf, area.left, area.top, area.Width(), area.Height());
        gdk_pixbuf_save(part, path.c_str(), "png", nullptr, nullptr);
        g_object_unref(part);
        std::printf("screenshot: %s\n", path.c_str());
    }
    ~Shot() {
        if (pixbuf)
            g_object_unref(pixbuf);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    CColor at(int x, int y) const {
        if (!pixbuf || x < 0 || y < 0 || x >= gdk_pixbuf_get_width(pixbuf) ||
            y >= gdk_pixbuf_get_height(pixbuf))
            return CColor(0, 0, 255);
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                          x * gdk_pixbuf_get_n_channels(pixbuf);
        return CColor(p[0], p[1], p[2]);
    }
};

int g_failures = 0;

void expectColour(const Shot& shot, CPoint screen, const CColor& expected, int tolerance,
                  const char* what) {
    const CColor got = shot.at(screen.x, screen.y);
    const bool ok = std::abs(got.red - expected.red) <= tolerance &&
                    std::abs(got.green - expected.green) <= tolerance &&
                    std::abs(got.blue - expected.blue) <= tolerance;
    std::printf("%s %s at (%d,%d): got (%d,%d,%d), expected (%d,%d,%d)\n", ok ? "ok  " : "FAIL",
                what, screen.x, screen.y, got.red, got.green, got.blue, expected.red,
                expected.green, expected.blue);
    if (!ok)
        ++g_failures;
}

CColor lightened(CColor c) {
    lightenColor(c);
    return c;
}
CColor darkened(CColor c) {
    darkenColor(c);
    return c;
}

// The gallery window: the dialog gradient and a timer that runs one action inside the
// nested loops of the message box and the menu.
class GalleryWindow : public CWnd {
public:
    std::function<void()> onShotTimer;

    GalleryWindow() {
        mapHandler<WM_PAINT>(&GalleryWindow::OnPaint);
        mapHandler<WM_ERASEBKGND>(&GalleryWindow::OnEraseBkgnd);
        mapHandler<WM_TIMER>(&GalleryWindow::OnTimer);
    }

    CRect screenRect() const {
        CRect rect;
        GetWindowRect(&rect);
        return rect;
    }
    CPoint screenOf(int x, int y) const {
        CPoint p(x, y);
        ClientToScreen(&p);
        return p;
    }

protected:
    // The whole client area on every paint: an exposed part comes without an erase.
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        drawBox(&dc, client, CColor(0), kUiDialogGradient, 0, 0, 1.0);
    }
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR id) {
        if (id != kShotTimer)
            return;
        KillTimer(kShotTimer);
        if (auto action = std::move(onShotTimer))
            action();
    }
};

struct Gallery {
    GalleryWindow window;
    CUiControlButtonIcon play, stop;
    CUiControlButtonText ok, disabled;
    CUiControlCheckbox loop, locked;
    CUiControlLabel label, flatLabel;
    CUiControlSeparator separator;
    CUiControlProgress progress;
    CUiControlSlider slider, vertical;
    CUiControlEdit edit, number;
    CUiControlTime time;
    CUiControlList list;
    CUiControlDroplist droplist;
    CUiControlTabs tabs;
    CUiCommands commands;

    void build() {
        window.Create(nullptr, "ORVEN Studio - control gallery",
                      WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CRect(60, 60, 960, 680), nullptr, 0);
        const std::string icons = getUiFolder() + "/icons/";
        const CColorPair bar(CColor(70), CColor(55));
        play.create(icons + "gen_play.svg", "Play", CRect(20, 14, 76, 74), 32, &window, 20034, bar);
        stop.create(icons + "gen_stop.svg", "Stop", CRect(80, 14, 136, 74), 32, &window, 20033,
                    bar);
        stop.EnableWindow(FALSE);
        ok.Create("OK", WS_CHILD | WS_VISIBLE, CRect(160, 20, 250, 44), &window, 1);
        disabled.Create("Disabled", WS_CHILD | WS_VISIBLE, CRect(260, 20, 350, 44), &window, 2);
        disabled.EnableWindow(FALSE);
        loop.Create("Loop the session", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                    CRect(380, 20, 580, 44), &window, 3);
        loop.SetCheck(BST_CHECKED);
        locked.Create("Locked", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(600, 20, 760, 44),
                      &window, 4);
        locked.EnableWindow(FALSE);

        label.Create("Label on the dialog gradient", WS_CHILD | WS_VISIBLE, CRect(20, 90, 300, 114),
                     &window);
        flatLabel.Create("", WS_CHILD | WS_VISIBLE, CRect(320, 84, 880, 134), &window);
        flatLabel.setStyle(false, false, false);
        flatLabel.setText("A flat label wraps its words and keeps its padding on every side, "
                          "so longer explanations read well.");
        separator.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 146, 880, 154), &window, 0);

        progress.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 166, 420, 194), &window);
        progress.setProgress(0.62);
        slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(440, 166, 700, 196), &window, 5);
        slider.SetRange(0, 100);
        slider.SetPos(30);
        vertical.Create(WS_CHILD | WS_VISIBLE | TBS_VERT, CRect(840, 166, 870, 330), &window, 6);
        vertical.SetRange(0, 100);
        vertical.SetPos(70);

        edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 214, 220, 238), &window, 7);
        edit.setText("Session 1");
        number.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(240, 214, 340, 238), &window, 8);
        number.setInputMode(1);
        number.setFormat("%.2f");
        number.setText("12.50");
        time.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(360, 214, 460, 238), &window, 9);
        time.setText("00:20:00");

        list.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 260, 300, 410), &window, 10);
        for (const char* name : {"Deep relaxation", "Morning focus", "Sleep", "Breathing 4-7-8",
                                 "Ocean waves", "Forest rain", "Theta drift", "Alpha walk",
                                 "Delta night", "Gamma burst", "Calm voice", "Heartbeat"})
            list.addItem(name);
        list.setSelection(2);
        droplist.create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                            CBS_HASSTRINGS,
                        CRect(320, 260, 560, 284), &window, 11);
        for (const char* curve : {"Linear", "Log (high)", "S-curve"})
            droplist.AddString(curve);
        droplist.setCurSel(0);
        tabs.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(320, 300, 800, 330), &window, 12);
        for (const char* tab : {"Sound", "Effects", "Brainwave Entrainment", "Bilateral Sound"})
            tabs.addTab(tab);
        tabs.setCurrentTab(1);

        commands.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(320, 350, 800, 590), &window, 13);
        const std::string folder = icons + "commands/";
        commands.addCommand("Export video", folder, "export_end_video.svg");
        commands.addCommand("Write the sound file to an Audio-CD", folder, "export_end_cd.svg");
        commands.addCommand("Open the containing folder", folder, "gen_open.svg");
        commands.addCommand("Finish - I'll handle the sound file later", folder, "gen_exit.svg");
        commands.updateLayout();
    }
};

void checkGallery(const Gallery& g, const Shot& shot) {
    const GalleryWindow& w = g.window;
    expectColour(shot, w.screenOf(160, 32), kUiFrameGrey, 3, "text button border");
    expectColour(shot, w.screenOf(260, 32), darkened(kUiFrameGrey), 3, "disabled button border");
    expectColour(shot, w.screenOf(450, 146), kUiAccentColor, 3, "separator");
    expectColour(shot, w.screenOf(20 + 150, 180), CColor(255, 150, 0), 3, "progress bar");
    expectColour(shot, w.screenOf(380, 180), kUiFlatFace, 3, "progress remainder");
    expectColour(shot, w.screenOf(260, 260 + 2 + 2 * 16 + 8), lightened(kUiFlatFace), 3,
                 "selected list row");
    expectColour(shot, w.screenOf(790, 329), kUiAccentColor, 3, "tab strip baseline");
    expectColour(shot, w.screenOf(215, 226), kUiEditFace, 3, "edit face");
    expectColour(shot, w.screenOf(325, 100), kUiFlatFace, 3, "flat label padding");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    g_mkdir_with_parents(out.c_str(), 0755);
    if (!std::getenv("DISPLAY")) {
        std::printf("no display: gallery skipped\n");
        return kSkipped;
    }
    platform::gtk::GtkHost host;
    if (!host.ok()) {
        std::printf("the display cannot be opened: gallery skipped\n");
        return kSkipped;
    }
    loadAllSvgIcons();

    auto gallery = std::make_unique<Gallery>();
    gallery->build();
    runFor(700);
    {
        Shot shot(out + "/gallery.png", gallery->window.screenRect());
        checkGallery(*gallery, shot);
    }

    // The message box, photographed from inside its modal loop and closed by its OK button.
    GalleryWindow& window = gallery->window;
    window.onShotTimer = [&] {
        CWnd* box = nullptr;
        for (HWND top : platform::window::topLevelWindows())
            if (auto* dialog = dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(top)))
                box = dialog;
        runFor(400);
        CRect area = window.screenRect();
        if (box) {
            CRect boxRect;
            box->GetWindowRect(&boxRect);
            area.UnionRect(area, boxRect);
        }
        Shot shot(out + "/gallery-message.png", area);
        if (!box) {
            std::printf("FAIL the message box is not shown\n");
            ++g_failures;
            return;
        }
        CRect client;
        box->GetClientRect(&client);
        CPoint corner(3, 3);
        box->ClientToScreen(&corner);
        expectColour(shot, corner, CColor(70), 3, "message box gradient top");
        CWnd* okButton = box->GetDlgItem(1000);
        CRect okRect;
        okButton->GetWindowRect(&okRect);
        expectColour(shot, CPoint(okRect.left, okRect.CenterPoint().y), kUiFrameGrey, 3,
                     "message box button border");
        box->SendMessage(WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
    };
    window.SetTimer(kShotTimer, 300, nullptr);
    const int answer = uiMessageBox("Export finished",
                                    "The session was written to the sound file. What would "
                                    "you like to do next?",
                                    "Details: 1200 seconds, 44100 Hz, stereo.", information,
                                    UiMessageOk | UiMessageCancel);
    if (answer != UiMessageOk) {
        std::printf("FAIL the message box answered %d\n", answer);
        ++g_failures;
    }

    // A popup menu with icons, a check mark and shortcuts; its first item highlighted.
    CUiMenuPopup menu;
    menu.create();
    menu.appendItem(101, "Add Track\tT", getUiFolder() + "/icons/tracks_add.svg");
    menu.appendItem(102, "Duplicate Track\tD", getUiFolder() + "/icons/tracks_dup.svg");
    menu.appendSeparator();
    menu.appendItem(103, "Show/Hide Graph Pane\tG", "");
    menu.CheckMenuItem(103, MF_CHECKED);
    window.onShotTimer = [&] {
        platform::window::inputKey(window.m_hWnd, VK_DOWN, true, 0, false);
        platform::window::inputKey(window.m_hWnd, VK_DOWN, false, 0, false);
        runFor(400);
        Shot shot(out + "/gallery-menu.png", window.screenRect());
        const CPoint origin = window.screenOf(200, 450);
        // The first item is highlighted, the second plain.
        expectColour(shot, CPoint(origin.x + 120, origin.y + 3 + 4), kUiMenuItemHover, 3,
                     "highlighted menu item");
        expectColour(shot, CPoint(origin.x + 120, origin.y + 3 + 35 + 4), kUiMenuItemFace, 3,
                     "menu item");
        platform::window::inputKey(window.m_hWnd, VK_ESCAPE, true, 0, false);
    };
    window.SetTimer(kShotTimer, 300, nullptr);
    const CPoint at = window.screenOf(200, 450);
    menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, &window);

    gallery.reset();
    runFor(100);
    std::printf("%s: %d failed pixel checks\n", g_failures ? "FAILED" : "passed", g_failures);
    return g_failures ? 1 : 0;
}
