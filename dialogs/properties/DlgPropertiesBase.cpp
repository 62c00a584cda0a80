#include "dialogs/properties/DlgPropertiesBase.h"

#include "core/model/OrvenDoc.h"

void CDlgPropertiesBase::changePlayState() {
    if (!m_segment || !m_document)
        return;
    enableAllControls(!m_document->isPlaying);
}

void CDlgPropertiesBase::enableAllControls(bool enable) {
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->EnableWindow(enable ? TRUE : FALSE);
}
