#pragma once

// How each standard message's WPARAM and LPARAM become the typed arguments of its handler,
// and what the handler's answer becomes as the message's result, for the typed message-map
// entries (CWnd::mapHandler).

#include "platform/window/Messages.h"
#include "platform/window/WinTypes.h"

#include <optional>
#include <tuple>
#include <type_traits>

class CDC;
class CWnd;
class CScrollBar;

namespace platform::window {

namespace detail {
CWnd* windowOfHandle(HWND hwnd);
// Null unless the handle's window is a scroll bar, as the framework's handlers expect.
CScrollBar* scrollBarOfHandle(HWND hwnd);
} // namespace detail

// Handler is the signature a message's handler must have; unpack gives its arguments.
template <UINT Message> struct MessageCracker;

namespace crack {

template <class Result> struct NoArguments {
    using Handler = Result();
    static std::tuple<> unpack(WPARAM, LPARAM) { return {}; }
};

struct FlagsAndPoint {
    using Handler = void(UINT, CPoint);
    static std::tuple<UINT, CPoint> unpack(WPARAM w, LPARAM l) {
        return {static_cast<UINT>(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))};
    }
};

// Key code, repeat count and the key's flags.
struct Key {
    using Handler = void(UINT, UINT, UINT);
    static std::tuple<UINT, UINT, UINT> unpack(WPARAM w, LPARAM l) {
        return {static_cast<UINT>(w), LOWORD(static_cast<DWORD>(l)), HIWORD(static_cast<DWORD>(l))};
    }
};

// The window that had or gets the focus, in wParam.
struct OtherWindow {
    using Handler = void(CWnd*);
    static std::tuple<CWnd*> unpack(WPARAM w, LPARAM) {
        return {detail::windowOfHandle(reinterpret_cast<HWND>(w))};
    }
};

// Scroll code, thumb position and the scroll bar that sent it.
struct Scroll {
    using Handler = void(UINT, UINT, CScrollBar*);
    static std::tuple<UINT, UINT, CScrollBar*> unpack(WPARAM w, LPARAM l) {
        return {LOWORD(w), HIWORD(w), detail::scrollBarOfHandle(reinterpret_cast<HWND>(l))};
    }
};

} // namespace crack

template <> struct MessageCracker<WM_CREATE> {
    using Handler = int(LPCREATESTRUCT);
    static std::tuple<LPCREATESTRUCT> unpack(WPARAM, LPARAM l) {
        return {reinterpret_cast<LPCREATESTRUCT>(l)};
    }
};
template <> struct MessageCracker<WM_DESTROY> : crack::NoArguments<void> {};
template <> struct MessageCracker<WM_SIZE> {
    using Handler = void(UINT, int, int);
    static std::tuple<UINT, int, int> unpack(WPARAM w, LPARAM l) {
        return {static_cast<UINT>(w), LOWORD(static_cast<DWORD>(l)), HIWORD(static_cast<DWORD>(l))};
    }
};
template <> struct MessageCracker<WM_MOVE> {
    using Handler = void(int, int);
    static std::tuple<int, int> unpack(WPARAM, LPARAM l) {
        return {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    }
};
template <> struct MessageCracker<WM_PAINT> : crack::NoArguments<void> {};
template <> struct MessageCracker<WM_ERASEBKGND> {
    using Handler = BOOL(CDC*);
    static std::tuple<CDC*> unpack(WPARAM w, LPARAM) { return {reinterpret_cast<CDC*>(w)}; }
};
template <> struct MessageCracker<WM_TIMER> {
    using Handler = void(UINT_PTR);
    static std::tuple<UINT_PTR> unpack(WPARAM w, LPARAM) { return {w}; }
};
template <> struct MessageCracker<WM_LBUTTONDOWN> : crack::FlagsAndPoint {};
template <> struct MessageCracker<WM_LBUTTONUP> : crack::FlagsAndPoint {};
template <> struct MessageCracker<WM_LBUTTONDBLCLK> : crack::FlagsAndPoint {};
template <> struct MessageCracker<WM_RBUTTONDOWN> : crack::FlagsAndPoint {};
template <> struct MessageCracker<WM_RBUTTONUP> : crack::FlagsAndPoint {};
template <> struct MessageCracker<WM_MOUSEMOVE> : crack::FlagsAndPoint {};
template <> struct MessageCracker<WM_MOUSEHOVER> : crack::FlagsAndPoint {};
template <> struct MessageCracker<WM_MOUSELEAVE> : crack::NoArguments<void> {};
template <> struct MessageCracker<WM_MOUSEWHEEL> {
    using Handler = BOOL(UINT, short, CPoint);
    static std::tuple<UINT, short, CPoint> unpack(WPARAM w, LPARAM l) {
        return {LOWORD(w), GET_WHEEL_DELTA_WPARAM(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))};
    }
};
template <> struct MessageCracker<WM_KEYDOWN> : crack::Key {};
template <> struct MessageCracker<WM_KEYUP> : crack::Key {};
template <> struct MessageCracker<WM_CHAR> : crack::Key {};
template <> struct MessageCracker<WM_SETFOCUS> : crack::OtherWindow {};
template <> struct MessageCracker<WM_KILLFOCUS> : crack::OtherWindow {};
template <> struct MessageCracker<WM_SETCURSOR> {
    using Handler = BOOL(CWnd*, UINT, UINT);
    static std::tuple<CWnd*, UINT, UINT> unpack(WPARAM w, LPARAM l) {
        return {detail::windowOfHandle(reinterpret_cast<HWND>(w)), LOWORD(static_cast<DWORD>(l)),
                HIWORD(static_cast<DWORD>(l))};
    }
};
template <> struct MessageCracker<WM_COMMAND> {
    using Handler = BOOL(WPARAM, LPARAM);
    static std::tuple<WPARAM, LPARAM> unpack(WPARAM w, LPARAM l) { return {w, l}; }
    // A command nobody took goes on to the default processing.
    static std::optional<LRESULT> answer(BOOL taken) {
        return taken ? std::optional<LRESULT>(0) : std::nullopt;
    }
};
template <> struct MessageCracker<WM_ENABLE> {
    using Handler = void(BOOL);
    static std::tuple<BOOL> unpack(WPARAM w, LPARAM) { return {static_cast<BOOL>(w)}; }
};
template <> struct MessageCracker<WM_CLOSE> : crack::NoArguments<void> {};
template <> struct MessageCracker<WM_HSCROLL> : crack::Scroll {};
template <> struct MessageCracker<WM_VSCROLL> : crack::Scroll {};
template <> struct MessageCracker<WM_GETMINMAXINFO> {
    using Handler = void(MINMAXINFO*);
    static std::tuple<MINMAXINFO*> unpack(WPARAM, LPARAM l) {
        return {reinterpret_cast<MINMAXINFO*>(l)};
    }
};
template <> struct MessageCracker<WM_ACTIVATE> {
    using Handler = void(UINT, CWnd*, BOOL);
    static std::tuple<UINT, CWnd*, BOOL> unpack(WPARAM w, LPARAM l) {
        return {LOWORD(w), detail::windowOfHandle(reinterpret_cast<HWND>(l)), HIWORD(w)};
    }
};
template <> struct MessageCracker<WM_CAPTURECHANGED> {
    using Handler = void(CWnd*);
    static std::tuple<CWnd*> unpack(WPARAM, LPARAM l) {
        return {detail::windowOfHandle(reinterpret_cast<HWND>(l))};
    }
};
template <> struct MessageCracker<WM_CANCELMODE> : crack::NoArguments<void> {};
template <> struct MessageCracker<WM_GETDLGCODE> : crack::NoArguments<UINT> {};

// Fn is exactly the signature of Message's handler.
template <UINT Message, class Fn>
concept HandlerFor = requires {
    typename MessageCracker<Message>::Handler;
}
&&std::is_same_v<Fn, typename MessageCracker<Message>::Handler>;

// Calls target's handler with the message's unpacked arguments: the message's result, or
// nothing when the handler left the message to the default processing.
template <UINT Message, class T, class Fn>
requires HandlerFor<Message, Fn> std::optional<LRESULT> crackInto(T& target, Fn T::*handler,
                                                                  WPARAM w, LPARAM l) {
    using Cracker = MessageCracker<Message>;
    auto call = [&target, handler](auto... args) { return (target.*handler)(args...); };
    using Result = decltype(std::apply(call, Cracker::unpack(w, l)));
    if constexpr (std::is_void_v<Result>) {
        std::apply(call, Cracker::unpack(w, l));
        return 0;
    } else {
        const Result result = std::apply(call, Cracker::unpack(w, l));
        if constexpr (requires { Cracker::answer(result); })
            return Cracker::answer(result);
        else
            return static_cast<LRESULT>(result);
    }
}

} // namespace platform::window
