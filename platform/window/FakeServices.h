#pragma once

#include "platform/window/Services.h"

#include <deque>

namespace platform::window {

// A clock that moves only when told to.
class FakeClock : public Clock {
public:
    std::int64_t nowMs() override { return now; }
    std::int64_t now = 1000;
};

// Each call takes the next scripted answer; calls are recorded.
class FakeFileChooser : public FileChooser {
public:
    struct Answer {
        bool accepted = false;
        std::vector<std::string> paths;
    };
    bool chooseOpen(CWnd* owner, const FileChoice& choice,
                    std::vector<std::string>& paths) override;
    bool chooseSave(CWnd* owner, const FileChoice& choice, std::string& path) override;
    bool chooseFolder(CWnd* owner, const std::string& title, std::string& folder) override;

    std::deque<Answer> answers;
    std::vector<FileChoice> asked;
    std::vector<std::string> folderTitles;

private:
    Answer next();
};

class FakeMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        std::string text;
        std::string caption;
        UINT type = 0;
    };
    int show(CWnd* owner, const std::string& text, const std::string& caption, UINT type) override;
    std::deque<int> answers; // IDOK when none is left
    std::vector<Shown> shown;
};

class FakeDesktop : public Desktop {
public:
    bool openUri(const std::string& uri) override;
    bool showInFolder(const std::string& folder, const std::string& file) override;
    void beep(UINT type) override { beeps.push_back(type); }
    std::vector<std::string> openedUris;
    std::vector<std::string> shownFiles;
    std::vector<UINT> beeps;
    bool succeed = true;
};

class FakeClipboard : public Clipboard {
public:
    void setText(const std::string& value) override {
        text = value;
        hasText = true;
    }
    bool getText(std::string& value) override {
        if (hasText)
            value = text;
        return hasText;
    }
    std::string text;
    bool hasText = false;
};

class FakeMonitors : public Monitors {
public:
    FakeMonitors();
    std::vector<MonitorInfo> list() override { return monitors; }
    double displayScale() override { return scale; }
    void onChange(std::function<void()> callback) override { listeners.push_back(callback); }
    // Replaces the monitors and tells every listener, as a mode change does.
    void change(std::vector<MonitorInfo> newMonitors);

    std::vector<MonitorInfo> monitors;
    double scale = 1.0;
    std::vector<std::function<void()>> listeners;
};

// Every service as a fake; the returned set keeps typed access for the test.
struct FakeServices {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeFileChooser> fileChooser = std::make_shared<FakeFileChooser>();
    std::shared_ptr<FakeMessageBoxes> messageBoxes = std::make_shared<FakeMessageBoxes>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeMonitors> monitors = std::make_shared<FakeMonitors>();
    // Without web views: the test host adds its own.
    Services asServices() const {
        return {clock, fileChooser, messageBoxes, desktop, clipboard, monitors, nullptr};
    }
};

} // namespace platform::window
