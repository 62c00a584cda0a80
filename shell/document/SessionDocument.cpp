#include "shell/document/SessionDocument.h"

#include "res/Resource.h"
#include "res/StringTable.h"

std::string makeFrameTitle(const std::string& documentTitle) {
    return documentTitle + " - " + getTemplateField(loadResourceString(IDR_MAINFRAME), 0);
}

BOOL CSessionDocument::OnNewDocument() {
    // The reset replaces the tracks the mixer reads.
    for (CView* view : views()) {
        if (auto* playing = dynamic_cast<CPlayingView*>(view))
            playing->stopForStructuralEdit();
    }
    if (!CDocument::OnNewDocument() || !session.OnNewDocument())
        return FALSE;
    SetTitle(session.getTitle());
    updateFrameTitle();
    return TRUE;
}

void CSessionDocument::updateFrameTitle() {
    for (CView* view : views()) {
        if (CWnd* frame = view->GetTopLevelParent())
            frame->SetWindowText(makeFrameTitle(GetTitle()));
    }
}
