#pragma once

// The desktop of the display tests: the test's X server with its window manager, seen and
// driven as a user sees and drives it.
//
//   Desktop desktop;                       // one connection; Desktop(idle) runs idle() while
//                                          // it waits (a GTK loop of in-process windows)
//   Program studio(desktop, folder, ORVEN_STUDIO_PROGRAM, {.settings = {{"Key", "1"}}});
//   WindowId main = studio.window("Untitled - ORVEN Studio");  // 0 when it did not come
//   desktop.waitForFocus(main);            // the window manager activates a new window
//   desktop.click(x, y);                   // focus comes from clicks, as a user gives it
//   desktop.type("text"); desktop.keys({"ctrl+s"});       // to whatever has the keyboard
//   desktop.keysTo(main, {"p"});           // waits until main has the keyboard, then keys
//   desktop.drag({{600, 300}, {800, 300}});  // press, moves through the points, release
//   WindowId box = studio.newWindow(before);  // a top-level of the program not in before
//   desktop.answer(box, {"Tab", "Return"});   // keys once the box has the focus; it goes
//   desktop.chooseFile("Save As", path);    // a GTK file chooser answered by typing
//   Screenshot shot = desktop.grabWhen([](const Screenshot& s) { ... });
//   std::string text = desktop.readText(Rect{x, y, w, h});   // OCR of what the screen shows
//   desktop.waitForText(rect, [](const std::string& t) { return t == "Calm"; });
//
// Coordinates: every point and rectangle the desktop takes or gives (clicks, presses, drags,
// pointer moves, a mousemove given to xdotool(), geometry(), screen(), screenshots and the
// areas read by OCR) is relative to its origin, the screen's corner until setOrigin() moves
// it. The start helpers (Program::window, the tests' own) set it when they find the
// program's main window:
//   desktop.followMainWindow(main);   // = setOrigin(clientOrigin(main)) for a main window
// so that tests keep the program's own layout coordinates whatever frame the window
// manager puts around the window. Other windows are placed by geometry(), in the same frame:
//   const Rect box = desktop.geometry(dialog); desktop.click(box.x + 20, box.y + 30);
//
// Input goes through XTEST (xdotool), as from a real mouse and keyboard: keys reach the
// window that has the keyboard focus. Nothing here sets the focus; a wait for it fails
// when the window manager or a click did not give it. Every wait has a limit and polls.
//
// Key names are xdotool's (X keysym names, "ctrl+a", "Return", "Escape", "Tab").

#include "testsupport/display/ChildProcess.h"
#include "testsupport/display/ScreenText.h"
#include "testsupport/display/Screenshot.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport::display {

using namespace std::chrono_literals;

using WindowId = unsigned long;

struct Point {
    int x = 0, y = 0;
};

class Desktop {
public:
    // idle runs while the desktop waits; files of its own (OCR pictures) go into folder, by
    // default a scratch folder of the test process.
    explicit Desktop(std::function<void()> idle = {}, std::filesystem::path folder = {});
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Whether the X server (DISPLAY) could be reached.
    bool ok() const;
    const std::function<void()>& idle() const { return idle_; }
    bool waitUntil(const std::function<bool()>& done, Milliseconds limit = 10s) const;

    // Windows. Top-levels are the window manager's clients and the unmanaged windows
    // mapped on the root (popups), in stacking order, the top last.
    std::vector<WindowId> topLevels() const;
    std::string title(WindowId window) const;
    // The process that made the window (_NET_WM_PID), 0 when it does not say.
    long processOf(WindowId window) const;
    bool visible(WindowId window) const;
    // The window's inside, without the window manager's frame, relative to the origin.
    Rect geometry(WindowId window) const;
    // A window a program has as its main window: a normal top-level, neither a dialog nor
    // transient for another window.
    bool mainWindow(WindowId window) const;

    // The origin of all coordinates, in screen pixels.
    Point origin() const { return origin_; }
    void setOrigin(Point origin) { origin_ = origin; }
    // When the window is a main window, the origin moves to its client corner once the
    // window manager placed it.
    void followMainWindow(WindowId window);
    // Where the window's inside starts on the screen, in screen pixels (not relative to the
    // origin): what setOrigin() takes.
    Point clientOrigin(WindowId window) const;
    // A visible top-level whose whole title is title (of the process, when not 0).
    WindowId findWindow(const std::string& title, Milliseconds limit = 10s, long process = 0) const;
    // A visible top-level of the process that is not in before.
    WindowId newWindow(const std::vector<WindowId>& before, long process,
                       Milliseconds limit = 10s) const;
    bool windowGoes(WindowId window, Milliseconds limit = 5s) const;
    // Until no visible top-level has the title.
    bool titleGoes(const std::string& title, Milliseconds limit = 5s) const;
    // Asks the window to close as the window manager's close button does.
    bool closeWindow(WindowId window) const;

    // Keyboard focus: the top-level whose window (or one inside it) has it, 0 for none.
    WindowId focused() const;
    bool hasFocus(WindowId window) const;
    bool waitForFocus(WindowId window, Milliseconds limit = 5s) const;

    // Mouse.
    bool moveTo(int x, int y) const;
    bool click(int x, int y, int count = 1) const;
    bool rightClick(int x, int y) const;
    // Presses at the first point, moves through the others with a pause at each, releases at
    // the last.
    bool drag(const std::vector<Point>& path, Milliseconds pause = 60ms) const;
    bool press(int x, int y) const;
    bool release() const;
    // Moves the pointer off the program's controls, to the screen's lower right corner.
    bool moveAway() const;

    // Keyboard, to whatever has the focus.
    bool type(const std::string& text, Milliseconds delay = 20ms) const;
    bool keys(const std::vector<std::string>& names) const;
    // The same once the window has the focus; false when it did not get it.
    bool typeInto(WindowId window, const std::string& text) const;
    bool keysTo(WindowId window, const std::vector<std::string>& names) const;
    // A message box or dialog answered by the keys a user presses once it has the focus;
    // true when it went.
    bool answer(WindowId box, const std::vector<std::string>& names) const;
    // A GTK file chooser of that title: the path typed (the whole name replaced) and Return;
    // true when the chooser went.
    bool chooseFile(const std::string& title, const std::filesystem::path& path,
                    long process = 0) const;

    // Screen.
    Screenshot grab(Rect area = {}) const;
    // Grabs until the check passes or the limit passed; the last shot.
    Screenshot grabWhen(const std::function<bool(const Screenshot&)>& check,
                        Milliseconds limit = 6s, Rect area = {}) const;
    Rect screen() const;
    std::string readText(Rect area, TextLayout layout = TextLayout::Line) const;
    // Reads until the text passes the check or the limit passed; the last text read.
    std::string waitForText(Rect area, const std::function<bool(const std::string&)>& check,
                            Milliseconds limit = 6s, TextLayout layout = TextLayout::Line) const;

    // xdotool with its arguments; true when it ended with code 0. The x and y of a
    // mousemove without --window are relative to the origin.
    bool xdotool(const std::vector<std::string>& arguments) const;

private:
    // xdotool's move to the point relative to the origin.
    std::vector<std::string> moveSteps(int x, int y) const;
    bool run(const std::vector<std::string>& arguments) const;

    struct X;
    std::unique_ptr<X> x_;
    std::function<void()> idle_;
    std::filesystem::path folder_;
    Point origin_;
};

} // namespace testsupport::display
