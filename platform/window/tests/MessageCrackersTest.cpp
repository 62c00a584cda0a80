#include "platform/testhost/TestHost.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <string>

using platform::testhost::TestHost;

namespace {

std::string crackedName(const CWnd* wnd) {
    return wnd ? wnd->GetWindowTextString() : "none";
}

std::string crackedPoint(CPoint p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// Writes the arguments each standard message arrives with; the handlers' names are not the
// framework's, so that only a map entry reaches them.
class CrackRecorderWnd : public CWnd {
public:
    std::string log;
    LRESULT reply = 0; // what the handlers that answer give back

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND)
            log += " default";
        return CWnd::DefWindowProc(message, wParam, lParam);
    }

protected:
    void note(const std::string& what) { log += what; }
    void flagsPoint(const char* what, UINT flags, CPoint p) {
        note(std::string(what) + " " + std::to_string(flags) + " " + crackedPoint(p));
    }
    void keyed(const char* what, UINT key, UINT repeat, UINT flags) {
        note(std::string(what) + " " + std::to_string(key) + " " + std::to_string(repeat) + " " +
             std::to_string(flags));
    }
    void scrolled(const char* what, UINT code, UINT pos, CScrollBar* bar) {
        note(std::string(what) + " " + std::to_string(code) + " " + std::to_string(pos) + " " +
             crackedName(bar));
    }

    int created(LPCREATESTRUCT cs) {
        note(std::string("create ") + cs->lpszName);
        return static_cast<int>(reply);
    }
    void destroyed() { note("destroy"); }
    void sized(UINT type, int cx, int cy) {
        note("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void moved(int x, int y) { note("move " + crackedPoint(CPoint(x, y))); }
    void painted() { note("paint"); }
    BOOL erased(CDC* dc) {
        note("erase " + std::to_string(reinterpret_cast<std::uintptr_t>(dc)));
        return static_cast<BOOL>(reply);
    }
    void ticked(UINT_PTR id) { note("timer " + std::to_string(id)); }
    void leftDown(UINT flags, CPoint p) { flagsPoint("ldown", flags, p); }
    void leftUp(UINT flags, CPoint p) { flagsPoint("lup", flags, p); }
    void leftDouble(UINT flags, CPoint p) { flagsPoint("ldbl", flags, p); }
    void rightDown(UINT flags, CPoint p) { flagsPoint("rdown", flags, p); }
    void rightUp(UINT flags, CPoint p) { flagsPoint("rup", flags, p); }
    void mouseMoved(UINT flags, CPoint p) { flagsPoint("mousemove", flags, p); }
    void hovered(UINT flags, CPoint p) { flagsPoint("hover", flags, p); }
    void left() { note("leave"); }
    BOOL wheeled(UINT flags, short delta, CPoint p) {
        note("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " +
             crackedPoint(p));
        return static_cast<BOOL>(reply);
    }
    void keyDown(UINT key, UINT repeat, UINT flags) { keyed("keydown", key, repeat, flags); }
    void keyUp(UINT key, UINT repeat, UINT flags) { keyed("keyup", key, repeat, flags); }
    void typed(UINT ch, UINT repeat, UINT flags) { keyed("char", ch, repeat, flags); }
    void focused(CWnd* old) { note("setfocus " + crackedName(old)); }
    void unfocused(CWnd* next) { note("killfocus " + crackedName(next)); }
    BOOL cursorAsked(CWnd* wnd, UINT hit, UINT mouse) {
        note("cursor " + crackedName(wnd) + " " + std::to_string(hit) + " " +
             std::to_string(mouse));
        return static_cast<BOOL>(reply);
    }
    BOOL commanded(WPARAM w, LPARAM l) {
        note("command " + std::to_string(LOWORD(w)) + "/" + std::to_string(HIWORD(w)) + " " +
             std::to_string(l));
        return static_cast<BOOL>(reply);
    }
    void enabled(BOOL on) { note("enable " + std::to_string(on)); }
    void closed() { note("close"); }
    void horizontal(UINT code, UINT pos, CScrollBar* bar) { scrolled("hscroll", code, pos, bar); }
    void vertical(UINT code, UINT pos, CScrollBar* bar) { scrolled("vscroll", code, pos, bar); }
    void limited(MINMAXINFO* info) { note("minmax " + std::to_string(info->ptMaxSize.x)); }
    void activated(UINT state, CWnd* other, BOOL minimized) {
        note("activate " + std::to_string(state) + " " + crackedName(other) + " " +
             std::to_string(minimized));
    }
    void captureLost(CWnd* next) { note("capture " + crackedName(next)); }
    void cancelled() { note("cancelmode"); }
    UINT dialogCode() {
        note("dlgcode");
        return static_cast<UINT>(reply);
    }
};

// Reaches the recorder through typed map entries.
class CrackMappedWnd : public CrackRecorderWnd {
public:
    CrackMappedWnd() {
        mapHandler<WM_CREATE>(&CrackMappedWnd::created);
        mapHandler<WM_DESTROY>(&CrackMappedWnd::destroyed);
        mapHandler<WM_SIZE>(&CrackMappedWnd::sized);
        mapHandler<WM_MOVE>(&CrackMappedWnd::moved);
        mapHandler<WM_PAINT>(&CrackMappedWnd::painted);
        mapHandler<WM_ERASEBKGND>(&CrackMappedWnd::erased);
        mapHandler<WM_TIMER>(&CrackMappedWnd::ticked);
        mapHandler<WM_LBUTTONDOWN>(&CrackMappedWnd::leftDown);
        mapHandler<WM_LBUTTONUP>(&CrackMappedWnd::leftUp);
        mapHandler<WM_LBUTTONDBLCLK>(&CrackMappedWnd::leftDouble);
        mapHandler<WM_RBUTTONDOWN>(&CrackMappedWnd::rightDown);
        mapHandler<WM_RBUTTONUP>(&CrackMappedWnd::rightUp);
        mapHandler<WM_MOUSEMOVE>(&CrackMappedWnd::mouseMoved);
        mapHandler<WM_MOUSEHOVER>(&CrackMappedWnd::hovered);
        mapHandler<WM_MOUSELEAVE>(&CrackMappedWnd::left);
        mapHandler<WM_MOUSEWHEEL>(&CrackMappedWnd::wheeled);
        mapHandler<WM_KEYDOWN>(&CrackMappedWnd::keyDown);
        mapHandler<WM_KEYUP>(&CrackMappedWnd::keyUp);
        mapHandler<WM_CHAR>(&CrackMappedWnd::typed);
        mapHandler<WM_SETFOCUS>(&CrackMappedWnd::focused);
        mapHandler<WM_KILLFOCUS>(&CrackMappedWnd::unfocused);
        mapHandler<WM_SETCURSOR>(&CrackMappedWnd::cursorAsked);
        mapHandler<WM_COMMAND>(&CrackMappedWnd::commanded);
        mapHandler<WM_ENABLE>(&CrackMappedWnd::enabled);
        mapHandler<WM_CLOSE>(&CrackMappedWnd::closed);
        mapHandler<WM_HSCROLL>(&CrackMappedWnd::horizontal);
        mapHandler<WM_VSCROLL>(&CrackMappedWnd::vertical);
        mapHandler<WM_GETMINMAXINFO>(&CrackMappedWnd::limited);
        mapHandler<WM_ACTIVATE>(&CrackMappedWnd::activated);
        mapHandler<WM_CAPTURECHANGED>(&CrackMappedWnd::captureLost);
        mapHandler<WM_CANCELMODE>(&CrackMappedWnd::cancelled);
        mapHandler<WM_GETDLGCODE>(&CrackMappedWnd::dialogCode);
    }
};

TEST(MessageCrackers, EachStandardMessageArrivesUnpackedThroughItsMapEntry) {
    TestHost host;
    CWnd parent;
    ASSERT_TRUE(
        parent.Create(nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CWnd other;
    ASSERT_TRUE(
        other.Create(nullptr, "other", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
    CScrollBar bar;
    ASSERT_TRUE(
        bar.Create(nullptr, "bar", WS_CHILD | WS_VISIBLE, CRect(0, 20, 10, 80), &parent, 2));
    CrackMappedWnd mapped;
    ASSERT_TRUE(mapped.Create(nullptr, "receiver", WS_CHILD | WS_VISIBLE, CRect(20, 0, 120, 100),
                              &parent, 3));

    CREATESTRUCT made;
    made.lpszName = "made";
    MINMAXINFO limits;
    limits.ptMaxSize.x = 800;
    const auto otherHandle = reinterpret_cast<std::uintptr_t>(other.m_hWnd);
    const auto barHandle = reinterpret_cast<LPARAM>(bar.m_hWnd);
    const auto negative = [](int v) { return static_cast<unsigned>(v); };
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT reply;
        const char* log;
        LRESULT result;
    };
    const Case cases[] = {
        {"create", WM_CREATE, 0, reinterpret_cast<LPARAM>(&made), -1, "create made", -1},
        {"destroy", WM_DESTROY, 0, 0, 0, "destroy", 0},
        {"size", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), 0, "size 2 640x480", 0},
        {"size past 32767 stays positive", WM_SIZE, 0, MAKELPARAM(40000, 3), 0, "size 0 40000x3",
         0},
        {"move keeps its sign", WM_MOVE, 0, MAKELPARAM(negative(-20), 30), 0, "move (-20,30)", 0},
        {"paint", WM_PAINT, 0, 0, 0, "paint", 0},
        {"erase", WM_ERASEBKGND, 0x1234, 0, TRUE, "erase 4660", TRUE},
        {"timer", WM_TIMER, 77, 0, 0, "timer 77", 0},
        {"left down", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(negative(-3), 9), 0,
         "ldown 5 (-3,9)", 0},
        {"left up", WM_LBUTTONUP, 0, MAKELPARAM(4, negative(-8)), 0, "lup 0 (4,-8)", 0},
        {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(11, 12), 0, "ldbl 1 (11,12)", 0},
        {"right down", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(13, 14), 0, "rdown 2 (13,14)", 0},
        {"right up", WM_RBUTTONUP, MK_CONTROL, MAKELPARAM(15, 16), 0, "rup 8 (15,16)", 0},
        {"mouse move", WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(17, 18), 0,
         "mousemove 9 (17,18)", 0},
        {"hover", WM_MOUSEHOVER, 0, MAKELPARAM(19, 20), 0, "hover 0 (19,20)", 0},
        {"leave", WM_MOUSELEAVE, 0, 0, 0, "leave", 0},
        {"wheel down", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, negative(-120)), MAKELPARAM(100, 50),
         TRUE, "wheel 8 -120 (100,50)", TRUE},
        {"wheel up, not taken", WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(1, 2), FALSE,
         "wheel 0 240 (1,2)", FALSE},
        {"key down", WM_KEYDOWN, 0x41, MAKELPARAM(3, 0x401E), 0, "keydown 65 3 16414", 0},
        {"key up", WM_KEYUP, 0x0D, MAKELPARAM(1, 0xC01C), 0, "keyup 13 1 49180", 0},
        {"char", WM_CHAR, 'x', MAKELPARAM(2, 0x2D), 0, "char 120 2 45", 0},
        {"focus from a window", WM_SETFOCUS, otherHandle, 0, 0, "setfocus other", 0},
        {"focus from nowhere", WM_SETFOCUS, 0, 0, 0, "setfocus none", 0},
        {"focus to a window", WM_KILLFOCUS, otherHandle, 0, 0, "killfocus other", 0},
        {"cursor", WM_SETCURSOR, otherHandle, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), TRUE,
         "cursor other 1 513", TRUE},
        {"command taken", WM_COMMAND, MAKEWPARAM(40, 5), 9, TRUE, "command 40/5 9", 0},
        {"command left to the default", WM_COMMAND, MAKEWPARAM(41, 0), 0, FALSE,
         "command 41/0 0 default", 0},
        {"enable", WM_ENABLE, FALSE, 0, 0, "enable 0", 0},
        {"close", WM_CLOSE, 0, 0, 0, "close", 0},
        {"horizontal scroll from a bar", WM_HSCROLL, MAKEWPARAM(5, 300), barHandle, 0,
         "hscroll 5 300 bar", 0},
        {"horizontal scroll from another window", WM_HSCROLL, MAKEWPARAM(5, 300),
         static_cast<LPARAM>(otherHandle), 0, "hscroll 5 300 none", 0},
        {"vertical scroll", WM_VSCROLL, MAKEWPARAM(1, 0), barHandle, 0, "vscroll 1 0 bar", 0},
        {"size limits", WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits), 0, "minmax 800", 0},
        {"activate", WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), static_cast<LPARAM>(otherHandle),
         0, "activate 2 other 1", 0},
        {"capture changed", WM_CAPTURECHANGED, 0, static_cast<LPARAM>(otherHandle), 0,
         "capture other", 0},
        {"cancel mode", WM_CANCELMODE, 0, 0, 0, "cancelmode", 0},
        {"dialog code", WM_GETDLGCODE, 0, 0, DLGC_WANTCHARS | DLGC_WANTARROWS, "dlgcode",
         DLGC_WANTCHARS | DLGC_WANTARROWS},
    };
    for (const Case& c : cases) {
        mapped.log.clear();
        mapped.reply = c.reply;
        const LRESULT result = mapped.SendMessage(c.message, c.wParam, c.lParam);
        EXPECT_EQ(mapped.log, c.log) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
    parent.DestroyWindow();
}

class CrackBaseWnd : public CWnd {
public:
    std::string log;
    CrackBaseWnd() {
        mapHandler<WM_PAINT>(&CrackBaseWnd::basePaint);
        mapHandler<WM_TIMER>(&CrackBaseWnd::baseTimer);
        mapHandler<WM_SIZE>(&CrackBaseWnd::baseSize);
    }

protected:
    void basePaint() { log += "base paint"; }
    void baseTimer(UINT_PTR id) { log += "base timer " + std::to_string(id); }
    void baseSize(UINT, int cx, int) { log += "base size " + std::to_string(cx); }
};

// Maps after its base, as constructors run: its entries replace the base's.
class CrackDerivedWnd : public CrackBaseWnd {
public:
    CrackDerivedWnd() {
        mapHandler<WM_PAINT>(&CrackDerivedWnd::derivedPaint);
        mapHandler<WM_SIZE>(&CrackDerivedWnd::derivedSize);
        mapHandler<WM_CLOSE>(&CrackDerivedWnd::closeThenDefault);
        mapHandler<WM_SETCURSOR>(&CrackDerivedWnd::cursorThenDefault);
    }

protected:
    void derivedPaint() { log += "derived paint"; }
    // Runs the base's entry as well, by name.
    void derivedSize(UINT type, int cx, int cy) {
        log += "derived size, ";
        baseSize(type, cx, cy);
    }
    void closeThenDefault() {
        log += "derived close";
        CWnd::OnClose();
    }
    BOOL cursorThenDefault(CWnd* wnd, UINT hit, UINT mouse) {
        log += "derived cursor";
        return CWnd::OnSetCursor(wnd, hit, mouse);
    }
};

TEST(MessageCrackers, DerivedEntriesReplaceTheBasesAndTheDefaultStaysReachable) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* log;
        LRESULT result;
        bool stillThere;
    };
    const Case cases[] = {
        {"the derived entry replaces the base's", WM_PAINT, 0, 0, "derived paint", 0, true},
        {"the base's entry serves what the derived maps not", WM_TIMER, 6, 0, "base timer 6", 0,
         true},
        {"a derived entry calls the base's", WM_SIZE, 0, MAKELPARAM(70, 5),
         "derived size, base size 70", 0, true},
        // A top-level window's default answers the cursor question with the arrow.
        {"a derived entry reaches the default's answer", WM_SETCURSOR, 0,
         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "derived cursor", TRUE, true},
        {"a derived entry reaches the default's action", WM_CLOSE, 0, 0, "derived close", 0, false},
    };
    for (const Case& c : cases) {
        TestHost host;
        CrackDerivedWnd wnd;
        ASSERT_TRUE(
            wnd.Create(nullptr, "derived", WS_POPUP | WS_VISIBLE, CRect(0, 0, 90, 60), nullptr, 0));
        wnd.log.clear();
        EXPECT_EQ(wnd.SendMessage(c.message, c.wParam, c.lParam), c.result) << c.name;
        EXPECT_EQ(wnd.log, c.log) << c.name;
        EXPECT_EQ(IsWindow(wnd.m_hWnd) != FALSE, c.stillThere) << c.name;
        wnd.DestroyWindow();
    }
}

TEST(MessageCrackers, AMessageWithoutAnEntryGetsTheDefault) {
    TestHost host;
    CrackBaseWnd wnd;
    ASSERT_TRUE(
        wnd.Create(nullptr, "base", WS_POPUP | WS_VISIBLE, CRect(0, 0, 90, 60), nullptr, 0));
    wnd.log.clear();
    EXPECT_EQ(wnd.SendMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    wnd.SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(wnd.m_hWnd));
    EXPECT_EQ(wnd.log, "");
}

std::string& crackTeardownLog() {
    static std::string log;
    return log;
}

// Its handlers touch no member, so that a call after its destruction would show in the log.
class CrackTeardownWnd : public CWnd {
public:
    CrackTeardownWnd() {
        mapHandler<WM_DESTROY>(&CrackTeardownWnd::destroyed);
        mapHandler<WM_KILLFOCUS>(&CrackTeardownWnd::unfocused);
    }

protected:
    void destroyed() { crackTeardownLog() += "destroy "; }
    void unfocused(CWnd*) { crackTeardownLog() += "killfocus "; }
};

TEST(MessageCrackers, AnObjectDestroyedBeforeItsWindowRunsNoneOfItsEntries) {
    TestHost host;
    CWnd parent;
    ASSERT_TRUE(
        parent.Create(nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 90, 60), nullptr, 0));
    struct Case {
        const char* name;
        bool destroyWindowFirst;
        const char* log;
    };
    const Case cases[] = {
        {"window destroyed while its object lives", true, "killfocus destroy "},
        {"object destroyed with its window open", false, ""},
    };
    for (const Case& c : cases) {
        HWND handle = nullptr;
        crackTeardownLog().clear();
        {
            CrackTeardownWnd wnd;
            ASSERT_TRUE(wnd.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20),
                                   &parent, 1));
            wnd.SetFocus();
            handle = wnd.m_hWnd;
            if (c.destroyWindowFirst)
                wnd.DestroyWindow();
        }
        EXPECT_EQ(crackTeardownLog(), c.log) << c.name;
        EXPECT_FALSE(IsWindow(handle)) << c.name;
    }
    parent.DestroyWindow();
}

// A handler whose signature does not fit its message is refused when it is mapped.
struct CrackSignatureWnd : CWnd {
    void sized(UINT, int, int) {}
    void sizedWithoutType(int, int) {}
    BOOL paintedWithAnswer() { return TRUE; }
    void painted() {}
};
template <UINT Message, auto Handler>
concept CrackMappable = requires(CrackSignatureWnd& wnd) {
    wnd.mapHandler<Message>(Handler);
};
static_assert(CrackMappable<WM_SIZE, &CrackSignatureWnd::sized>);
static_assert(CrackMappable<WM_PAINT, &CrackSignatureWnd::painted>);
static_assert(!CrackMappable<WM_SIZE, &CrackSignatureWnd::sizedWithoutType>);
static_assert(!CrackMappable<WM_PAINT, &CrackSignatureWnd::paintedWithAnswer>);
static_assert(!CrackMappable<WM_SIZE, &CrackSignatureWnd::painted>);
static_assert(!CrackMappable<WM_USER + 1, &CrackSignatureWnd::painted>);

} // namespace
