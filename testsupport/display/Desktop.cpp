/*
 * Drives and watches an X11 desktop for tests: it lists windows, reads their titles, focus and
 * places and grabs pixels over an Xlib connection of its own, and sends pointer and key input by
 * running xdotool. The waiting methods repeat such queries through waitUntil(), which runs the
 * caller's idle work between tries, so windows of the test process itself can keep responding.
 * Points and areas are relative to origin_, which followMainWindow() sets to a window's corner; it
 * is added on the way to the screen and subtracted on the way back. X errors on these connections
 * are swallowed by a handler shared by the process, so a window that vanishes between two calls
 * just reads as missing.
 */
#include "testsupport/display/Desktop.h"

#include "testsupport/ScratchFolder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace testsupport::display {

namespace {

// X errors of windows that went away meanwhile are expected on the desktops' own
// connections; those of others (GTK's, in a test of in-process windows) go to the handler
// that was there before.
std::mutex displaysMutex;
std::vector<::Display*> ownDisplays;
XErrorHandler previousHandler = nullptr;

// Xlib's default handler ends the process on an error; returning from this one lets the failed
// call report it to its caller instead. The lock is let go before previousHandler runs, so that
// handler is not called with the mutex held.
int ignoreOwnErrors(::Display* display, XErrorEvent* error) {
    {
        std::lock_guard lock(displaysMutex);
        if (std::find(ownDisplays.begin(), ownDisplays.end(), display) != ownDisplays.end())
            return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

} // namespace

struct Desktop::X {
    ::Display* display = nullptr;
    ::Window root = 0;

    // False makes the server create a name it does not know yet, so a lookup does not fail for
    // that reason.
    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    // The window ids of a property of type WINDOW (or CARDINAL values), empty when missing.
    std::vector<unsigned long> longs(::Window window, const char* name, Atom type) const {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        // The length is in 32-bit units, so at most 4096 values are read. A property of another
        // type comes back with no items.
        if (XGetWindowProperty(display, window, atom(name), 0, 4096, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data && format == 32) {
            // Xlib hands over format 32 items as an array of unsigned long, which is 8 bytes each
            // on 64-bit Linux; reading them as 32-bit integers would give wrong values.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data)
            XFree(data);
        return values;
    }

    std::string text(::Window window, const char* name, Atom type) const {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string value;
        // Here the 4096 units are up to 16384 bytes of text.
        if (XGetWindowProperty(display, window, atom(name), 0, 4096, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data && format == 8)
            value.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
        return value;
    }

    ::Window parentOf(::Window window) const {
        ::Window rootOut = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // The server sends the list of children along with the parent, so it has to be freed
        // though it is not used. The result is 0 for the root and for a window that is gone.
        if (!XQueryTree(display, window, &rootOut, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        return parent;
    }
};

Desktop::Desktop(std::function<void()> idle, std::filesystem::path folder)
    : x_(std::make_unique<X>()), idle_(std::move(idle)),
      folder_(folder.empty() ? testsupport::scratchFolder("desktop") : std::move(folder)) {
    static std::once_flag handler;
    // Installed once per process: a second call would return ignoreOwnErrors itself as the
    // previous handler, which would then call itself without end.
    std::call_once(handler, [] { previousHandler = XSetErrorHandler(ignoreOwnErrors); });
    // A null name means the display in the DISPLAY variable. If it cannot be opened, ok() stays
    // false.
    x_->display = XOpenDisplay(nullptr);
    if (x_->display) {
        x_->root = DefaultRootWindow(x_->display);
        std::lock_guard lock(displaysMutex);
        ownDisplays.push_back(x_->display);
    }
}

Desktop::~Desktop() {
    if (x_->display) {
        {
            std::lock_guard lock(displaysMutex);
            // Taken off the list before closing, since a later connection of someone else could
            // get the same address and have its errors dropped.
            std::erase(ownDisplays, x_->display);
        }
        XCloseDisplay(x_->display);
    }
}

bool Desktop::ok() const {
    return x_->display != nullptr;
}

bool Desktop::waitUntil(const std::function<bool()>& done, Milliseconds limit) const {
    // Qualified because the member of the same name hides the free function.
    return testsupport::display::waitUntil(done, limit, idle_);
}

std::vector<WindowId> Desktop::topLevels() const {
    if (!ok())
        return {};
    XSync(x_->display, False);
    // The window manager keeps this list from the bottom window to the top one, an order
    // findWindow() and newWindow() build on.
    std::vector<WindowId> windows = x_->longs(x_->root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    // Unmanaged windows (override-redirect popups) sit on the root itself.
    ::Window rootOut = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x_->display, x_->root, &rootOut, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // The attributes call fails for a window that went away since the query, which is then
            // passed over. Hidden popups and windows already listed are left out too.
            if (XGetWindowAttributes(x_->display, children[i], &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable &&
                std::find(windows.begin(), windows.end(), children[i]) == windows.end())
                windows.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    return windows;
}

std::string Desktop::title(WindowId window) const {
    if (!ok())
        return {};
    // Programs that set just the older WM_NAME are read through the fallback, whatever text type
    // they gave it.
    const std::string name = x_->text(window, "_NET_WM_NAME", x_->atom("UTF8_STRING"));
    return name.empty() ? x_->text(window, "WM_NAME", AnyPropertyType) : name;
}

// The number is what the window's program announced about itself; 0 when it announced none.
long Desktop::processOf(WindowId window) const {
    if (!ok())
        return 0;
    const auto pid = x_->longs(window, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? 0 : static_cast<long>(pid.front());
}

bool Desktop::visible(WindowId window) const {
    XWindowAttributes attributes;
    // Viewable means mapped along with its ancestors; a window covered by others still counts. One
    // that no longer exists is not visible.
    return ok() && XGetWindowAttributes(x_->display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

Rect Desktop::geometry(WindowId window) const {
    XWindowAttributes attributes;
    if (!ok() || !XGetWindowAttributes(x_->display, window, &attributes))
        return {};
    // The x and y of the attributes are relative to the parent, often the window manager's frame,
    // so the corner is translated to the root instead. A corner at (110, 130) with the origin at
    // (100, 100) gives (10, 30).
    const Point corner = clientOrigin(window);
    return {corner.x - origin_.x, corner.y - origin_.y, attributes.width, attributes.height};
}

// In screen coordinates, without origin_ taken off, as followMainWindow() sets the origin from it.
Point Desktop::clientOrigin(WindowId window) const {
    Point corner;
    ::Window child = 0;
    if (ok())
        XTranslateCoordinates(x_->display, window, x_->root, 0, 0, &corner.x, &corner.y, &child);
    return corner;
}

void Desktop::followMainWindow(WindowId window) {
    if (window == 0 || !mainWindow(window))
        return;
    // The window manager may still be placing (maximising) the window it has just mapped:
    // the corner counts once it held still for a moment.
    Point last = clientOrigin(window);
    int still = 0;
    waitUntil(
        [&] {
            const Point now = clientOrigin(window);
            // A move starts the count again, so three unchanged readings in a row are needed.
            still = now.x == last.x && now.y == last.y ? still + 1 : 0;
            last = now;
            return still >= 3;
        },
        2s);
    // If the window is still moving after 2 s, the last corner seen is used.
    setOrigin(last);
}

// A window that names an owner is a dialog or the like. One without a type counts as normal, since
// not every program sets it.
bool Desktop::mainWindow(WindowId window) const {
    if (!ok())
        return false;
    ::Window owner = 0;
    if (XGetTransientForHint(x_->display, window, &owner) && owner != 0)
        return false;
    const auto types = x_->longs(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    return types.empty() || types.front() == x_->atom("_NET_WM_WINDOW_TYPE_NORMAL");
}

WindowId Desktop::findWindow(const std::string& name, Milliseconds limit, long process) const {
    WindowId found = 0;
    waitUntil(
        [&] {
            // The loop goes on after a match, so the last one wins: among managed windows of the
            // same title, the topmost. A process of 0 accepts any.
            for (WindowId window : topLevels())
                if (visible(window) && title(window) == name &&
                    (process == 0 || processOf(window) == process))
                    found = window;
            return found != 0;
        },
        limit);
    return found;
}

// before is a list from topLevels(), to be taken ahead of the action that opens the window. The
// title plays no part, but the window has to announce the given process.
WindowId Desktop::newWindow(const std::vector<WindowId>& before, long process,
                            Milliseconds limit) const {
    WindowId found = 0;
    waitUntil(
        [&] {
            for (WindowId window : topLevels())
                if (std::find(before.begin(), before.end(), window) == before.end() &&
                    visible(window) && processOf(window) == process)
                    found = window;
            return found != 0;
        },
        limit);
    return found;
}

bool Desktop::windowGoes(WindowId window, Milliseconds limit) const {
    // True at once for a window that was not showing to begin with.
    return waitUntil([&] { return !visible(window); }, limit);
}

bool Desktop::titleGoes(const std::string& name, Milliseconds limit) const {
    return waitUntil(
        [&] {
            for (WindowId window : topLevels())
                if (visible(window) && title(window) == name)
                    return false;
            return true;
        },
        limit);
}

// Asks the program to close the window, as the button in a title bar does; it may refuse or put a
// question first. True means the request was sent, so windowGoes() is needed to learn whether it
// closed.
bool Desktop::closeWindow(WindowId window) const {
    if (!ok())
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x_->atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x_->atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x_->display, window, False, NoEventMask, &event);
    // Nothing here waits for an answer from the server, so the request would otherwise stay in
    // Xlib's buffer.
    XFlush(x_->display);
    return sent != 0;
}

WindowId Desktop::focused() const {
    if (!ok())
        return 0;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x_->display, &focus, &revert);
    // Both are special values rather than windows.
    if (focus == None || focus == PointerRoot)
        return 0;
    const std::vector<WindowId> tops = topLevels();
    // The focus may be on a child inside a top-level window, so the search climbs until it meets a
    // listed one. A window that has gone yields parent 0 and ends it.
    for (::Window window = focus; window && window != x_->root; window = x_->parentOf(window))
        if (std::find(tops.begin(), tops.end(), window) != tops.end())
            return window;
    return 0;
}

bool Desktop::hasFocus(WindowId window) const {
    return window != 0 && focused() == window;
}

bool Desktop::waitForFocus(WindowId window, Milliseconds limit) const {
    return waitUntil([&] { return hasFocus(window); }, limit);
}

// The steps hold screen coordinates, so they go to run(); xdotool() would add the origin a second
// time.
std::vector<std::string> Desktop::moveSteps(int x, int y) const {
    // xdotool's --sync waits for the pointer to leave where it was: a move to the point it
    // is already on would wait until the limit. A step beside the point first always moves.
    const std::string screenX = std::to_string(x + origin_.x);
    const std::string screenY = std::to_string(y + origin_.y);
    // With the origin at 100, x = 50 steps to 149 and then to 150. At the left edge of the screen
    // the step goes to the right instead, from 1 to 0.
    const int beside = x + origin_.x > 0 ? x + origin_.x - 1 : x + origin_.x + 1;
    return {"mousemove", std::to_string(beside), screenY, "mousemove", "--sync", screenX, screenY};
}

bool Desktop::moveTo(int x, int y) const {
    return run(moveSteps(x, y));
}

bool Desktop::click(int x, int y, int count) const {
    std::vector<std::string> steps = moveSteps(x, y);
    // The delay is in milliseconds, and the last 1 is the left button.
    steps.insert(steps.end(), {"click", "--repeat", std::to_string(count), "--delay", "80", "1"});
    return run(steps);
}

bool Desktop::rightClick(int x, int y) const {
    std::vector<std::string> steps = moveSteps(x, y);
    steps.insert(steps.end(), {"click", "3"});
    return run(steps);
}

// The button stays down after xdotool has ended, until release() or another command lifts it.
bool Desktop::press(int x, int y) const {
    std::vector<std::string> steps = moveSteps(x, y);
    steps.insert(steps.end(), {"mousedown", "1"});
    return run(steps);
}

bool Desktop::release() const {
    return run({"mouseup", "1"});
}

// All steps go into one xdotool run, so the gaps between them do not depend on how fast processes
// start. For two points it moves to the first, presses, sleeps, moves to the second, sleeps,
// releases and sleeps. A path of n points sleeps n + 1 times, which has to fit in the limit of
// run().
bool Desktop::drag(const std::vector<Point>& path, Milliseconds pause) const {
    if (path.empty())
        return false;
    const std::string seconds = std::to_string(pause.count() / 1000.0);
    std::vector<std::string> steps;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0)
            steps.insert(steps.end(), {"sleep", seconds});
        const std::vector<std::string> move = moveSteps(path[i].x, path[i].y);
        steps.insert(steps.end(), move.begin(), move.end());
        if (i == 0)
            steps.insert(steps.end(), {"mousedown", "1"});
    }
    steps.insert(steps.end(), {"sleep", seconds, "mouseup", "1", "sleep", seconds});
    return run(steps);
}

// Parks the pointer on the last pixel of the screen. On 1920 x 1080 with the origin at (100, 50)
// the screen begins at (-100, -50), so this asks for (1819, 1029), which moveTo() turns back into
// (1919, 1079).
bool Desktop::moveAway() const {
    const Rect whole = screen();
    return moveTo(whole.right() - 1, whole.bottom() - 1);
}

bool Desktop::type(const std::string& text, Milliseconds delay) const {
    // The "--" ends the options, so a text that begins with a dash is typed as it is.
    return xdotool({"type", "--delay", std::to_string(delay.count()), "--", text});
}

bool Desktop::keys(const std::vector<std::string>& names) const {
    // The names are pressed one after another; keys joined by a plus, such as ctrl+l, go down
    // together.
    std::vector<std::string> arguments = {"key", "--delay", "30"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return xdotool(arguments);
}

// Input goes to whatever window has the focus, so nothing is typed until this one has it.
bool Desktop::typeInto(WindowId window, const std::string& text) const {
    return waitForFocus(window) && type(text);
}

bool Desktop::keysTo(WindowId window, const std::vector<std::string>& names) const {
    return waitForFocus(window) && keys(names);
}

// A box of 0 fails at once, so the result of findWindow() can be passed on unchecked. The keys
// have to make the box close.
bool Desktop::answer(WindowId box, const std::vector<std::string>& names) const {
    return box != 0 && keysTo(box, names) && windowGoes(box);
}

bool Desktop::chooseFile(const std::string& name, const std::filesystem::path& path,
                         long process) const {
    // The dialog gets 10 s to appear and 10 s to go; a step that fails skips the rest.
    const WindowId chooser = findWindow(name, 10s, process);
    // Ctrl+L opens the location box of an Open chooser and selects the name of a Save one;
    // Ctrl+A then selects all that is there, which the path replaces.
    return chooser != 0 && keysTo(chooser, {"ctrl+l", "ctrl+a"}) && type(path.string()) &&
           keys({"Return"}) && windowGoes(chooser, 10s);
}

Rect Desktop::screen() const {
    if (!ok())
        return {};
    const int number = DefaultScreen(x_->display);
    return {-origin_.x, -origin_.y, DisplayWidth(x_->display, number),
            DisplayHeight(x_->display, number)};
}

Screenshot Desktop::grab(Rect area) const {
    if (!ok())
        return {};
    const Rect whole = screen();
    // An empty area stands for the whole screen.
    if (area.empty())
        area = whole;
    // What of the area is on the screen; the shot is black beyond it.
    const int left = std::max(area.x, whole.x), top = std::max(area.y, whole.y);
    // XGetImage fails for a rectangle that reaches past the root window. On a screen 1920 wide
    // with the origin at 0, an area from 1900 with width 50 is cut to width 20.
    area = {left, top, std::min(area.right(), whole.right()) - left,
            std::min(area.bottom(), whole.bottom()) - top};
    if (area.empty())
        return {};
    XImage* image = XGetImage(x_->display, x_->root, area.x + origin_.x, area.y + origin_.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string rgb(3u * area.width * area.height, '\0');
    // The number of zero bits below a channel's mask: 0xff0000 gives 16. A mask of 0 gives 0
    // instead of looping on.
    const auto shiftOf = [](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    };
    const int red = shiftOf(image->red_mask), green = shiftOf(image->green_mask),
              blue = shiftOf(image->blue_mask);
    // Three bytes per pixel, red, green, blue, row by row from the top. The channels are expected
    // to be eight bits wide, so each fits its byte.
    std::size_t i = 0;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb[i++] = static_cast<char>((pixel & image->red_mask) >> red);
            rgb[i++] = static_cast<char>((pixel & image->green_mask) >> green);
            rgb[i++] = static_cast<char>((pixel & image->blue_mask) >> blue);
        }
    XDestroyImage(image);
    // The shot carries the clipped area, still relative to the origin, so it knows which part of
    // the desktop it shows.
    return {area, std::move(rgb)};
}

// Returns the last shot even when the check did not hold in time, so the caller has to test it
// again.
Screenshot Desktop::grabWhen(const std::function<bool(const Screenshot&)>& check,
                             Milliseconds limit, Rect area) const {
    Screenshot shot;
    waitUntil(
        [&] {
            shot = grab(area);
            return shot.valid() && check(shot);
        },
        limit);
    return shot;
}

std::string Desktop::readText(Rect area, TextLayout layout) const {
    return ocrText(grab(area), area, layout, folder_);
}

// Returns the last text read, whether it passed or not. Each try grabs and reads anew, and the
// limit is looked at between tries, so a slow reading can overrun it.
std::string Desktop::waitForText(Rect area, const std::function<bool(const std::string&)>& check,
                                 Milliseconds limit, TextLayout layout) const {
    std::string text;
    waitUntil(
        [&] {
            text = readText(area, layout);
            return check(text);
        },
        limit);
    return text;
}

// Takes commands whose mousemove points are relative to the origin and shifts them for run(). With
// the origin at (100, 50), "mousemove --sync 10 20" becomes "mousemove --sync 110 70".
bool Desktop::xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> shifted = arguments;
    for (std::size_t i = 0; i < shifted.size(); ++i) {
        if (shifted[i] != "mousemove")
            continue;
        std::size_t at = i + 1;
        bool relative = false;
        // Skips the options before the point; --window and --screen are followed by a value, which
        // must not be taken for x. With --window the point is relative to that window, and with
        // --polar it is an angle and a distance, so neither is shifted.
        for (; at < shifted.size() && shifted[at].rfind("--", 0) == 0; ++at) {
            relative = relative || shifted[at] == "--window" || shifted[at] == "--polar";
            if (shifted[at] == "--window" || shifted[at] == "--screen")
                ++at;
        }
        if (relative || at + 1 >= shifted.size())
            continue;
        try {
            // Both numbers are read before either is replaced, so a word that is no number leaves
            // the command as it was.
            const int x = std::stoi(shifted[at]), y = std::stoi(shifted[at + 1]);
            shifted[at] = std::to_string(x + origin_.x);
            shifted[at + 1] = std::to_string(y + origin_.y);
        } catch (const std::exception&) {
            // "mousemove restore" and the like name no point.
        }
    }
    return run(shifted);
}

// Takes screen coordinates. The 20 s limit ends a command that hangs, such as a --sync move that
// does not arrive, and idle_ keeps running so that windows in this process can react to the input.
// A program that cannot be started gives false as well.
bool Desktop::run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProcess(all, Milliseconds(20000), idle_).status == 0;
}

} // namespace testsupport::display
