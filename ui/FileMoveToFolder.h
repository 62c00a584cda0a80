#pragma once

#include "core/base/FileMoves.h"

#include <string>

class CWnd;

// What a dialog says about moving its file.
struct CFileMoveTexts {
    std::string caption;
    std::string moved; // the box after a move
    // The failure's details end with the system's reason.
    bool withReason = false;
};

// "Move to folder": asks for a folder and moves folder/fileName there under the same name,
// never replacing a file, and says how it went. True when the file moved; folder is then
// the chosen one. No choice, or the folder the file is in, changes nothing.
bool moveFileToChosenFolder(CWnd* owner, std::string& folder, const std::string& fileName,
                            const CFileMoveTexts& texts,
                            const FileMoveCalls& calls = systemFileMoveCalls());
