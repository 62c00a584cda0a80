#include "ui/FileMoveToFolder.h"

#include "core/base/UiHooks.h"
#include "platform/window/Cursor.h"
#include "ui/UiDialogMessage.h"

#include <filesystem>

bool moveFileToChosenFolder(CWnd* owner, std::string& folder, const std::string& fileName,
                            const CFileMoveTexts& texts, const FileMoveCalls& calls) {
    std::string chosen = folder;
    if (!browseForFolder(owner, chosen, "Select destination folder") || chosen.empty())
        return false;
    std::error_code same;
    if (std::filesystem::equivalent(chosen, folder, same))
        return false;
    std::error_code error;
    {
        CWaitCursor wait;
        error = moveNoReplace(folder + "/" + fileName, chosen + "/" + fileName, calls);
    }
    if (error) {
        std::string details =
            "Please check if a file with the same name already exists in the target folder.";
        if (texts.withReason)
            details += "\n\n" + error.message();
        uiMessageBox(texts.caption, "Failed to move the sound file.", details, exclamation,
                     UiMessageOk);
        return false;
    }
    uiMessageBox(texts.caption, texts.moved, "", information, UiMessageOk);
    folder = chosen;
    return true;
}
