/*
 * Drives real GTK windows on an X display and compares what the framework reports with what the
 * screen shows. Each test makes a GtkHost, creates framework windows on it and, where it needs
 * events or paints, steps the GTK main loop on its own thread until a condition holds. Handlers
 * therefore run between two checks of a condition and can share plain fields with the test without
 * locks. Without DISPLAY the tests are skipped.
 */
#include "platform/gtk/GtkHost.h"
#include "platform/window/Dc.h"
#include "platform/window/Edit.h"
#include "platform/window/Icon.h"
#include "testsupport/display/Desktop.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <thread>

using platform::gtk::GtkHost;

namespace {

constexpr COLORREF kBackground = RGB(40, 40, 40);
constexpr COLORREF kIdle = RGB(200, 30, 30);
constexpr COLORREF kClicked = RGB(30, 200, 30);

// A child that fills itself with one flat colour, so that a single pixel tells its state, and logs
// the mouse button messages in the order they arrive.
class Pad : public CWnd {
public:
    Pad() {
        mapHandler<WM_PAINT>(&Pad::OnPaint);
        mapHandler<WM_LBUTTONDOWN>(&Pad::OnLButtonDown);
        mapHandler<WM_LBUTTONUP>(&Pad::OnLButtonUp);
    }
    std::vector<std::string> log;
    bool clicked = false;

protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, clicked ? kClicked : kIdle);
    }
    void OnLButtonDown(UINT, CPoint) { log.push_back("down"); }
    void OnLButtonUp(UINT, CPoint) {
        log.push_back("up");
        // OnPaint picks its colour by this flag, so the repaint requested next carries the click
        // to the screen.
        clicked = true;
        Invalidate();
    }
};

class Frame : public CWnd {
public:
    Frame() { mapHandler<WM_PAINT>(&Frame::OnPaint); }
    int paints = 0;

protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kBackground);
        ++paints;
    }
};

// Runs the GTK loop until done() or a few seconds have passed.
bool runUntil(const std::function<bool()>& done) {
    // A steady clock keeps the limit of ten seconds independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is asked before the clock, so one that comes true in the last step still
    // counts as met.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // The step doesn't block, or an idle loop could hold the test past its limit. It sleeps
        // only when nothing was dispatched, so waiting events are handled without delay.
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The test's desktop, while the loop keeps serving the windows.
testsupport::display::Desktop& desktop() {
    // Built on the first call and kept until the program ends, so later calls share it.
    static testsupport::display::Desktop shared([] { g_main_context_iteration(nullptr, FALSE); });
    return shared;
}

COLORREF screenPixel(int x, int y) {
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
    // RGB leaves the top byte zero, so this value equals none of the colours compared and a failed
    // capture never passes for a match.
    if (!shot)
        return 0xFFFFFFFF;
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    const COLORREF color = RGB(p[0], p[1], p[2]);
    g_object_unref(shot);
    return color;
}

class LimitedFrame : public Frame {
public:
    LimitedFrame() { mapHandler<WM_GETMINMAXINFO>(&LimitedFrame::OnGetMinMaxInfo); }

protected:
    void OnGetMinMaxInfo(MINMAXINFO* limits) {
        // Only the minimum is set; the other limits stay as they came.
        limits->ptMinTrackSize.x = 320;
        limits->ptMinTrackSize.y = 240;
    }
};

TEST(GtkHost, ShownWindowCannotBeMadeSmallerThanItsMinimum) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    // Declared before the windows, so that it is destroyed after them.
    GtkHost host;
    ASSERT_TRUE(host.ok());
    LimitedFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Limited", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(100, 100, 600, 500), nullptr, 0));
    ASSERT_TRUE(runUntil([&] { return frame.paints > 0; }));
    GtkWindow* window =
        GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(gtk_window_list_toplevels()->data)));
    // 50 by 40 is below the minimum of 320 by 240 in both directions, so the limit has to step in.
    frame.MoveWindow(100, 100, 50, 40);
    int width = 0, height = 0;
    // The frame was created 600 - 100 = 500 wide. Waiting for less makes sure that the shrink has
    // arrived; the old size would pass the checks below without testing anything.
    ASSERT_TRUE(runUntil([&] {
        gtk_window_get_size(window, &width, &height);
        return width < 500;
    }));
    EXPECT_GE(width, 320);
    EXPECT_GE(height, 240);
    frame.DestroyWindow();
}

TEST(GtkHost, RealWindowTakesClicksAndTypingAndPaints) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    GtkHost host;
    ASSERT_TRUE(host.ok());
    Frame frame;
    Pad pad;
    CEdit edit;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "End to end", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(200, 150, 600, 450), nullptr, 0));
    pad.Create(nullptr, "pad", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 100), &frame, 1);
    edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 140, 300, 170), &frame, 2);
    ASSERT_TRUE(runUntil([&] { return frame.paints > 0 && host.xidOf(frame.m_hWnd) != 0; }));

    CRect padRect, editRect;
    pad.GetWindowRect(&padRect);
    edit.GetWindowRect(&editRect);
    EXPECT_EQ(screenPixel(padRect.CenterPoint().x, padRect.CenterPoint().y), kIdle);

    // The click gives the window the keyboard, as the window manager does for a user.
    const unsigned long xid = host.xidOf(frame.m_hWnd);
    ASSERT_TRUE(desktop().click(padRect.CenterPoint().x, padRect.CenterPoint().y));
    // Waits for both messages, as the press alone would make the comparison below fail.
    ASSERT_TRUE(runUntil([&] { return pad.log.size() >= 2; }));
    EXPECT_EQ(pad.log, (std::vector<std::string>{"down", "up"}));

    ASSERT_TRUE(desktop().click(editRect.left + 10, editRect.CenterPoint().y));
    // The keys go to the frame's X window, so the edit must hold the framework's focus before they
    // are sent.
    ASSERT_TRUE(runUntil([&] { return CWnd::GetFocus() == &edit; }));
    ASSERT_TRUE(desktop().typeInto(xid, "Hello"));
    ASSERT_TRUE(runUntil([&] { return edit.GetWindowTextString() == "Hello"; }))
        << "edit has \"" << edit.GetWindowTextString() << "\"";

    // What the X server shows: the pad repainted after its click, the typed text in the edit.
    ASSERT_TRUE(runUntil(
        [&] { return screenPixel(padRect.CenterPoint().x, padRect.CenterPoint().y) == kClicked; }));
    // Leaves out a margin of 2 pixels on each side: the edit of 280 by 30 is read as 276 by 26.
    const testsupport::display::Rect textArea{editRect.left + 2, editRect.top + 2,
                                              editRect.Width() - 4, editRect.Height() - 4};
    // The caret after the text reads as a bar.
    const auto typed = [](const std::string& text) {
        // "Hello" and "Hello|" pass, while "Hello!" and a shorter text don't.
        return text == "Hello" ||
               (text.size() == 6 && text.rfind("Hello", 0) == 0 &&
                std::string_view("|]I").find(text.back()) != std::string_view::npos);
    };
    const std::string shown = desktop().waitForText(textArea, typed);
    EXPECT_TRUE(typed(shown)) << "the edit shows \"" << shown << "\"";
    EXPECT_EQ(screenPixel(editRect.right - 5, editRect.CenterPoint().y), RGB(255, 255, 255));
    // This point is 20 pixels right of the pad and well above the edit, so the frame's own paint
    // must show there.
    EXPECT_EQ(screenPixel(padRect.right + 20, padRect.top + 5), kBackground);
    frame.DestroyWindow();
}

// Paints its background only when erased, as a dialog does, and counts its paints.
class Backdrop : public CWnd {
public:
    explicit Backdrop(COLORREF color) : m_color(color) {
        mapHandler<WM_ERASEBKGND>(&Backdrop::OnEraseBkgnd);
        mapHandler<WM_PAINT>(&Backdrop::OnPaint);
    }
    int paints = 0;

protected:
    BOOL OnEraseBkgnd(CDC* dc) {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, m_color);
        return TRUE;
    }
    void OnPaint() {
        // Nothing is drawn here, so the backdrop colour on the screen can only come from
        // OnEraseBkgnd.
        CPaintDC dc(this);
        ++paints;
    }

private:
    COLORREF m_color;
};

// Repaints without erasing, of a top-level and of a part of a child that paints itself flat,
// show the backgrounds that only erasing paints, as the first paint did: GTK keeps nothing
// of the last frame, and a child lies under its parent's paint.
TEST(GtkHost, ARepaintWithoutEraseShowsTheBackgroundsOfTheFirstPaint) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    constexpr COLORREF kTopBackdrop = RGB(30, 30, 160);
    constexpr COLORREF kPanelBackdrop = RGB(70, 70, 120);
    struct Case {
        const char* what;
        std::function<void(CWnd& top, CWnd& pane)> invalidate;
    };
    const Case cases[] = {
        {"the top-level", [](CWnd& top, CWnd&) { top.Invalidate(FALSE); }},
        {"a part of the pane across the panel",
         [](CWnd&, CWnd& pane) {
             // The panel starts at 20, 20 in the pane, so this part covers its corner of 40 by 40
             // as well as bare pane around it.
             const CRect part(0, 0, 60, 60);
             pane.InvalidateRect(&part, FALSE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GtkHost host;
        ASSERT_TRUE(host.ok());
        Backdrop top(kTopBackdrop);
        Pad pane;
        Backdrop panel(kPanelBackdrop);
        ASSERT_TRUE(top.CreateEx(0, nullptr, "Backgrounds", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 CRect(200, 150, 600, 450), nullptr, 0));
        pane.Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(100, 0, 400, 300), &top, 1);
        panel.Create(nullptr, "panel", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 120), &pane, 2);
        ASSERT_TRUE(runUntil([&] { return top.paints > 0 && host.xidOf(top.m_hWnd) != 0; }));
        CRect topRect, panelRect;
        top.GetWindowRect(&topRect);
        panel.GetWindowRect(&panelRect);
        const CPoint inTop(topRect.left + 50, topRect.top + 50);
        const CPoint inPanel(panelRect.left + 10, panelRect.top + 10);
        // In the pane's coordinates this is 50, 5: above the panel, yet inside the invalidated
        // part. The panel's point, 30, 30, lies in that part too, while the top-level's point is
        // left of the pane, which starts at 100.
        const CPoint inPane(panelRect.left + 30, panelRect.top - 15);
        ASSERT_TRUE(runUntil([&] {
            return screenPixel(inTop.x, inTop.y) == kTopBackdrop &&
                   screenPixel(inPanel.x, inPanel.y) == kPanelBackdrop;
        })) << "the first paint";

        // The pane's new colour shows once the repaint reached the screen.
        pane.clicked = true;
        // Setting the flag directly requests no repaint, unlike a click, so this call has to bring
        // the new colour. For the top-level that means its repaint must reach the child as well.
        c.invalidate(top, pane);
        ASSERT_TRUE(runUntil([&] { return screenPixel(inPane.x, inPane.y) == kClicked; }));
        EXPECT_EQ(screenPixel(inPanel.x, inPanel.y), kPanelBackdrop) << "the panel's own";
        EXPECT_EQ(screenPixel(inTop.x, inTop.y), kTopBackdrop) << "the top-level's own";
        top.DestroyWindow();
    }
}

} // namespace

TEST(GtkHost, WindowIconComesFromThePictureAndGoesWithNone) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    GtkHost host;
    ASSERT_TRUE(host.ok());
    Frame frame;
    // Created without WS_VISIBLE: the icon is read from the GTK window itself, so nothing has to
    // be shown or painted.
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Icon", WS_OVERLAPPEDWINDOW, CRect(100, 100, 300, 200),
                               nullptr, 0));
    GtkWindow* window = GTK_WINDOW(host.windowOf(frame.m_hWnd));
    // The program icon as the build stages it.
    const std::string picture = std::string(std::getenv("ORVEN_DATA_DIR")) + "/UI/program_icon.png";
    frame.SetIcon(platform::window::createIconFromPicture(picture), TRUE);
    // GTK keeps ownership of the returned picture, so it isn't released here.
    GdkPixbuf* icon = gtk_window_get_icon(window);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 64);
    frame.SetIcon(nullptr, TRUE);
    EXPECT_EQ(gtk_window_get_icon(window), nullptr);
    frame.DestroyWindow();
}
