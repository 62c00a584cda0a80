#include "ui/AppView.h"

#include "platform/window/DocView.h"

CAppView* getActiveAppView() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame ? dynamic_cast<CAppView*>(frame->GetActiveView()) : nullptr;
}
