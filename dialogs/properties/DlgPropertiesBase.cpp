/*
 * Supplies what the property panels share: the current document and segment, the lock on controls
 * while the session plays, row layout and a sound file preview. A derived panel creates its rows
 * in OnInitDialog, binds them in setSegment and stretches them in its size handler, using the
 * helpers here. togglePreview, stopPreview and OnTimer share one preview state: the open player,
 * two timers, the button and m_previewing, which are set up and torn down together.
 */
#include "dialogs/properties/DlgPropertiesBase.h"

#include "core/model/OrvenDoc.h"
#include "core/model/Segment.h"
#include "dialogs/properties/UiProperty.h"
#include "platform/window/Edit.h"
#include "platform/window/MessagePayload.h"
#include "ui/AppView.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"

namespace {

constexpr UINT_PTR kPreviewEndTimer = 0;
constexpr UINT_PTR kPreviewWatchTimer = 1;
constexpr UINT kPreviewWatchMs = 100;
constexpr const char* kPreviewCaption = "Play File";

} // namespace

CDlgPropertiesBase::CDlgPropertiesBase(UINT templateId) : CUiDialog(templateId) {
    mapHandler<WM_TIMER>(&CDlgPropertiesBase::OnTimer);
    mapMessage(UWM_PROPERTY_CHANGED, &CDlgPropertiesBase::onPropertyChanged);
}

BOOL CDlgPropertiesBase::OnInitDialog() {
    CUiDialog::OnInitDialog();
    ModifyStyle(0, WS_CLIPCHILDREN);
    // A segment set before the window exists is forgotten here, so setSegment has to follow the
    // dialog's creation. The document pointer is kept.
    m_segment = nullptr;
    m_previewing = false;
    return TRUE;
}

void CDlgPropertiesBase::setSegment(CSegment* segment) {
    // Its Stop button would show another segment's file.
    if (segment != m_segment && m_previewing)
        stopPreview();
    m_segment = segment;
}

bool CDlgPropertiesBase::isPlaying() const {
    return m_document && m_document->isPlaying;
}

void CDlgPropertiesBase::changePlayState() {
    if (!m_segment || !m_document)
        return;
    // This reaches labels as well as inputs, so a panel whose rows stay live during play has to
    // unlock them after calling this base version.
    enableAllControls(!m_document->isPlaying);
}

void CDlgPropertiesBase::enableAllControls(bool enable) {
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->EnableWindow(enable ? TRUE : FALSE);
}

LRESULT CDlgPropertiesBase::sendToView(UINT message, WPARAM wParam, LPARAM lParam) {
    CAppView* view = getActiveAppView();
    return view ? view->sendToView(message, wParam, lParam) : 0;
}

void CDlgPropertiesBase::setModified() {
    if (m_document)
        m_document->setSessionModified();
}

void CDlgPropertiesBase::updateSegmentFileInfo() {
    if (!m_segment || !m_document)
        return;
    m_segment->updateFileInfo(m_document->length, m_document->audioOptions.getSampleRate());
    sendToView(UWM_SEGMENT_TIMES_CHANGED);
    // The cast gives null both without a view and for a view that is no window, so one test covers
    // the two.
    if (auto* view = dynamic_cast<CWnd*>(getActiveAppView()))
        view->Invalidate(FALSE);
}

bool CDlgPropertiesBase::isEditFocused() {
    return dynamic_cast<CEdit*>(CWnd::GetFocus()) != nullptr;
}

BOOL CDlgPropertiesBase::PreTranslateMessage(MSG* pMsg) {
    const bool editDelete =
        pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && isEditFocused();
    // The main window's shortcuts before the dialog's own keys (Space would press a button).
    if (!editDelete) {
        CWnd* main = AfxGetMainWnd();
        if (main && main != this && main->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return CUiDialog::PreTranslateMessage(pMsg);
}

// Not the whole view: a repaint of every pane for each slider step cannot keep up with a drag.
LRESULT CDlgPropertiesBase::onPropertyChanged(WPARAM row, LPARAM) {
    if (auto* changed = platform::window::borrowedPayload<CUiProperty>(row))
        changed->Invalidate(FALSE);
    sendToView(UWM_PROPERTY_CHANGED, row);
    return 0;
}

void CDlgPropertiesBase::togglePreview(const std::string& path, CWnd* button) {
    if (isPlaying())
        return;
    // A second press only stops: pressing the button with another file selected ends the old
    // preview and does not start the new one.
    if (m_previewing) {
        stopPreview();
        return;
    }
    if (!m_preview.open(path)) {
        uiMessageBox(kPreviewCaption, "Failed to open the sound file.", "", exclamation,
                     UiMessageOk);
        return;
    }
    // The length is in seconds and the timer wants milliseconds: 2.5 gives 2500. Both timers start
    // before play(), so its failure path has to kill them again; m_previewing and the caption are
    // still untouched there.
    SetTimer(kPreviewEndTimer, static_cast<UINT>(m_preview.getLength() * 1000), nullptr);
    SetTimer(kPreviewWatchTimer, kPreviewWatchMs, nullptr);
    if (!m_preview.play()) {
        KillTimer(kPreviewEndTimer);
        KillTimer(kPreviewWatchTimer);
        m_preview.close();
        uiMessageBox(kPreviewCaption, "Failed to play the sound file.", "", exclamation,
                     UiMessageOk);
        return;
    }
    if (button)
        button->SetWindowText("Stop");
    m_previewButton = button;
    m_previewing = true;
}

void CDlgPropertiesBase::stopPreview() {
    KillTimer(kPreviewEndTimer);
    KillTimer(kPreviewWatchTimer);
    m_preview.close();
    // The button may be null, or its window may already be gone when the preview ends.
    if (m_previewButton && IsWindow(m_previewButton->m_hWnd))
        m_previewButton->SetWindowText("Play");
    m_previewButton = nullptr;
    m_previewing = false;
}

void CDlgPropertiesBase::OnTimer(UINT_PTR nIDEvent) {
    // A hidden panel has no Stop button left to end the preview with.
    const bool watchEnds = isPlaying() || !IsWindowVisible();
    // The end timer stops the preview at its first tick. The watch timer ticks every 100 ms and
    // acts only once the session plays or the panel is hidden, so the sound can run on for about
    // that long.
    if (nIDEvent == kPreviewEndTimer || (nIDEvent == kPreviewWatchTimer && watchEnds)) {
        stopPreview();
        return;
    }
    if (nIDEvent != kPreviewWatchTimer)
        CUiDialog::OnTimer(nIDEvent);
}

void CDlgPropertiesBase::createRow(CUiProperty& row, int placeholderId, UINT id,
                                   double labelFraction, bool modeButton) {
    row.create({GetDlgItem(placeholderId), labelFraction, 0.15, modeButton, this, id});
}

void CDlgPropertiesBase::bindRows(
    std::initializer_list<std::pair<CUiProperty*, CSmartProperty*>> rows, bool bound) {
    for (auto [row, property] : rows)
        row->bind(bound ? property : nullptr, 0);
}

void CDlgPropertiesBase::unlockRows(std::initializer_list<CUiProperty*> rows) {
    for (CUiProperty* row : rows)
        row->updateMode(0);
}

CRect CDlgPropertiesBase::childRect(const CWnd& child) const {
    CRect rect;
    // GetWindowRect gives screen coordinates, but MoveWindow on a child expects the parent's
    // client coordinates.
    child.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

void CDlgPropertiesBase::stretchRows(std::initializer_list<CUiProperty*> rows, int cx) {
    for (CUiProperty* row : rows) {
        const CRect rect = childRect(*row);
        row->MoveWindow(rect.left, rect.top, cx - 2 * rect.left, rect.Height());
    }
}

void CDlgPropertiesBase::alignWithRow(const CUiProperty& row, CWnd& list, CWnd* label, int cx) {
    const int a = childRect(row).left;
    const int w = row.getLabelWidth();
    const CRect listRect = childRect(list);
    // The list starts where the label column ends and keeps the row's right margin: a 10, w 60 and
    // cx 300 put it at 70 with width 220, so it ends at 290. The label takes the column from 10 to
    // 70.
    list.MoveWindow(a + w, listRect.top, cx - a - (a + w), listRect.Height());
    if (label) {
        const CRect labelRect = childRect(*label);
        label->MoveWindow(a, labelRect.top, w, labelRect.Height());
    }
}
