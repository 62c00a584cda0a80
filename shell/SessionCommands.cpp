/*
 * Saves the session and decides whether work that would drop unsaved changes may go on. save and
 * saveAs return nothing: the modified flag, cleared only after OnSaveDocument succeeds, tells
 * confirmSaveModified how they ended.
 */
#include "shell/SessionCommands.h"

#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"

#include <filesystem>

namespace {

constexpr const char* kSessionFilter = "ORVEN Session Files (*.orv)";

} // namespace

CSessionCommands::CSessionCommands(COrvenDoc& doc, CSessionCommandsUi& ui) : doc_(doc), ui_(ui) {}

bool CSessionCommands::confirmSaveModified() {
    if (!doc_.isSessionModified())
        return true;
    switch (ui_.askSaveChanges()) {
    case SaveChangesAnswer::Yes:
        save();
        // A cancelled file dialog and a failed write both leave the flag set, so both give false.
        return !doc_.isSessionModified();
    case SaveChangesAnswer::No:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void CSessionCommands::save() {
    if (doc_.getTitle() == kUntitledTitle) {
        saveAs();
        return;
    }
    // The folder /sessions and the title Show give /sessions/Show, which the next step checks for
    // the session extension.
    doc_.setPathName(readFolderSetting("FolderSessions") + "/" + doc_.getTitle());
    doc_.ensureSessionExtension();
    if (doc_.OnSaveDocument(doc_.getPathName()))
        doc_.clearModified();
}

void CSessionCommands::saveAs() {
    platform::window::FileChoice choice;
    choice.title = "Save As";
    choice.initialFolder = readFolderSetting("FolderSessions");
    choice.initialName = doc_.getTitle();
    choice.filters = {{kSessionFilter, {"*.orv"}}};
    std::string path;
    if (!ui_.chooseSaveFile(choice, path))
        return;
    const std::filesystem::path chosen(path);
    // The folder is stored before the write, so it is remembered even when the save then fails;
    // save builds its paths from the same setting.
    regWriteString(RegHive::CurrentUser, "FolderSessions", chosen.parent_path().string());
    doc_.setPathName(path);
    doc_.ensureSessionExtension();
    if (!doc_.OnSaveDocument(doc_.getPathName()))
        return;
    // The title is the written file's: a later Save goes to the same file.
    doc_.setTitle(std::filesystem::path(doc_.getPathName()).stem().string());
    ui_.titleChanged(doc_.getTitle());
    doc_.clearModified();
}
