#pragma once

#include "platform/window/Services.h"

#include <string>

class COrvenDoc;

enum class SaveChangesAnswer { Yes, No, Cancel };

// What the session commands ask of the user and tell the window.
class CSessionCommandsUi {
public:
    virtual ~CSessionCommandsUi() = default;
    // "The session was modified. Do you want to save the changes?"
    virtual SaveChangesAnswer askSaveChanges() = 0;
    // False when the user cancelled.
    virtual bool chooseSaveFile(const platform::window::FileChoice& choice, std::string& path) = 0;
    virtual void titleChanged(const std::string& title) = 0;
};

// Saving the session and keeping unsaved changes from being lost.
class CSessionCommands {
public:
    CSessionCommands(COrvenDoc& doc, CSessionCommandsUi& ui);

    // Into the sessions folder under the title; an untitled session asks for a name.
    void save();
    void saveAs();
    // False when the user cancelled, or said Yes and the save failed or was cancelled.
    bool confirmSaveModified();

private:
    COrvenDoc& doc_;
    CSessionCommandsUi& ui_;
};
