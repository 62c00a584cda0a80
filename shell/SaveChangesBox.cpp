/*
 * Shows the save-changes question and turns the pressed button into the answer the session
 * commands act on.
 */
#include "shell/SaveChangesBox.h"

#include "ui/UiDialogMessage.h"

SaveChangesAnswer saveChangesAnswerOf(int button) {
    switch (button) {
    case UiMessageYes:
        return SaveChangesAnswer::Yes;
    case UiMessageNo:
        return SaveChangesAnswer::No;
    // Whatever is neither Yes nor No becomes Cancel, which confirmSaveModified answers with false.
    default:
        return SaveChangesAnswer::Cancel;
    }
}

SaveChangesAnswer askSaveChangesBox() {
    return saveChangesAnswerOf(
        uiMessageBox("Session", "The session was modified. Do you want to save the changes?", {},
                     question, UiMessageYes | UiMessageNo | UiMessageCancel));
}
