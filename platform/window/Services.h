#pragma once

#include "platform/window/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;

namespace platform::window {

// Monotonic milliseconds; timers, double clicks and hover run on it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() = 0;
};

struct FileFilter {
    std::string name;                  // "Sessions (*.oss)"
    std::vector<std::string> patterns; // "*.oss"
};

struct FileChoice {
    std::string title;
    std::string initialFolder;
    std::string initialName;
    std::vector<FileFilter> filters;
    bool multiSelect = false;
};

// Choosers never change the process's current directory.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual bool chooseOpen(CWnd* owner, const FileChoice& choice,
                            std::vector<std::string>& paths) = 0;
    virtual bool chooseSave(CWnd* owner, const FileChoice& choice, std::string& path) = 0;
    virtual bool chooseFolder(CWnd* owner, const std::string& title, std::string& folder) = 0;
};

// The standard message box's answer (IDOK, IDYES, ...).
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual int show(CWnd* owner, const std::string& text, const std::string& caption,
                     UINT type) = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUri(const std::string& uri) = 0;
    // Opens the folder in the file manager with the file selected when one is given.
    virtual bool showInFolder(const std::string& folder, const std::string& file) = 0;
    virtual void beep(UINT type) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
    virtual bool getText(std::string& text) = 0;
};

struct MonitorInfo {
    CRect bounds;
    CRect workArea;
    bool primary = false;
    double scale = 1.0;
};

class Monitors {
public:
    virtual ~Monitors() = default;
    virtual std::vector<MonitorInfo> list() = 0;
    // Horizontal pixels per logical inch divided by 96.
    virtual double displayScale() = 0;
    // Called on the user-interface thread whenever the set of monitors or a mode changes.
    virtual void onChange(std::function<void()> callback) = 0;
};

// A web page over part of a window, above the window layer's painting; destroying it takes
// the page away. Keys pressed while the page has the focus are first offered to the
// PreTranslateMessage walk from its window (inputKeyPreview); the rest are the page's.
class WebView {
public:
    virtual ~WebView() = default;
    virtual void load(const std::string& uri) = 0;
    virtual bool canGoBack() = 0;
    virtual bool canGoForward() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    // The page's rectangle in its window's client coordinates, after the window moved.
    virtual void move(const CRect& rect) = 0;
};

class WebViews {
public:
    virtual ~WebViews() = default;
    // A page over rect of window (client coordinates); null when there is no web engine.
    virtual std::unique_ptr<WebView> create(HWND window, const CRect& rect) = 0;
};

// The services that a host installs; tests install scripted fakes instead.
struct Services {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<FileChooser> fileChooser;
    std::shared_ptr<MessageBoxes> messageBoxes;
    std::shared_ptr<Desktop> desktop;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<Monitors> monitors;
    std::shared_ptr<WebViews> webViews;
};

Services& services();
void installServices(Services installed);
MonitorInfo primaryMonitor();

} // namespace platform::window
