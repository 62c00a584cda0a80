/*
 * Binds a tone segment's carrier and overtones to two property rows. The constructor registers the
 * dialog template, OnInitDialog replaces the two placeholders with rows, and setSegment ties these
 * to the segment or clears them. Both rows stay open to edits during playback.
 */
#include "dialogs/properties/DlgSegmentTone.h"

#include "core/model/SegmentTone.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

constexpr int kCarrierFrameId = 1064;
constexpr int kOvertonesFrameId = 1063;
constexpr double kLabelFraction = 0.28;

void registerToneTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 169;
        dialog.cy = 68;
        dialog.items = {
            {"Static", "", kCarrierFrameId, WS_CHILD, 6, 8, 155, 21},
            {"Static", "", kOvertonesFrameId, WS_CHILD, 6, 30, 155, 21},
        };
        platform::window::registerDialogTemplate(kDlgSegmentToneTemplate, dialog);
    });
}

} // namespace

CDlgSegmentTone::CDlgSegmentTone() : CDlgPropertiesBase(kDlgSegmentToneTemplate) {
    // Mapping the handler here means that it can run before OnInitDialog, hence the window check
    // in OnSize.
    mapHandler<WM_SIZE>(&CDlgSegmentTone::OnSize);
    registerToneTemplate();
}

BOOL CDlgSegmentTone::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    createRow(m_carrier, kCarrierFrameId, kCarrierId, kLabelFraction);
    // Overtones stay a constant: no mode button.
    createRow(m_overtones, kOvertonesFrameId, kOvertonesId, kLabelFraction, false);
    return TRUE;
}

void CDlgSegmentTone::setSegment(CSegment* segment) {
    // A segment of another kind gives null, which unbinds the base and both rows together.
    auto* tone = dynamic_cast<CSegmentTone*>(segment);
    CDlgPropertiesBase::setSegment(tone);
    bindRows({{&m_carrier, tone ? &tone->carrier : nullptr},
              {&m_overtones, tone ? &tone->overtones : nullptr}},
             tone != nullptr);
}

void CDlgSegmentTone::changePlayState() {
    CDlgPropertiesBase::changePlayState();
    // Runs after the base has handled the change, so the rows end up unlocked whatever it did to
    // them. Without a segment there is nothing to unlock.
    if (segment())
        unlockRows({&m_carrier, &m_overtones});
}

void CDlgSegmentTone::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    if (m_overtones.m_hWnd && cx > 0)
        stretchRows({&m_carrier, &m_overtones}, cx);
}
