#include "platform/window/FakeServices.h"

namespace platform::window {

FakeFileChooser::Answer FakeFileChooser::next() {
    if (answers.empty())
        return {};
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

bool FakeFileChooser::chooseOpen(CWnd*, const FileChoice& choice, std::vector<std::string>& paths) {
    asked.push_back(choice);
    Answer answer = next();
    if (!answer.accepted)
        return false;
    if (!choice.multiSelect && answer.paths.size() > 1)
        answer.paths.resize(1);
    paths = answer.paths;
    return true;
}

bool FakeFileChooser::chooseSave(CWnd*, const FileChoice& choice, std::string& path) {
    asked.push_back(choice);
    Answer answer = next();
    if (!answer.accepted || answer.paths.empty())
        return false;
    path = answer.paths.front();
    return true;
}

bool FakeFileChooser::chooseFolder(CWnd*, const std::string& title, std::string& folder) {
    folderTitles.push_back(title);
    FileChoice choice;
    choice.title = title;
    choice.initialFolder = folder;
    asked.push_back(choice);
    Answer answer = next();
    if (!answer.accepted || answer.paths.empty())
        return false;
    folder = answer.paths.front();
    return true;
}

int FakeMessageBoxes::show(CWnd*, const std::string& text, const std::string& caption, UINT type) {
    shown.push_back({text, caption, type});
    if (answers.empty())
        return IDOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

bool FakeDesktop::openUri(const std::string& uri) {
    openedUris.push_back(uri);
    return succeed;
}

bool FakeDesktop::showInFolder(const std::string& folder, const std::string& file) {
    shownFiles.push_back(file.empty() ? folder : folder + "/" + file);
    return succeed;
}

FakeMonitors::FakeMonitors() {
    MonitorInfo primary;
    primary.bounds = CRect(0, 0, 1920, 1080);
    primary.workArea = CRect(0, 0, 1920, 1040);
    primary.primary = true;
    monitors.push_back(primary);
}

void FakeMonitors::change(std::vector<MonitorInfo> newMonitors) {
    monitors = std::move(newMonitors);
    for (auto& listener : listeners)
        listener();
}

} // namespace platform::window
