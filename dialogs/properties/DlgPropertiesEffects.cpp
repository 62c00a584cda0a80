/*
 * Shows six effect amounts of a segment as property rows, four above a separator and two below.
 * The constructor registers the template, OnInitDialog puts rows over its invisible frames, and
 * setSegment binds them to the segment's effects block. One index ties a frame, a row and its
 * effect together, so the frame table and the binding list have to keep the same order.
 */
#include "dialogs/properties/DlgPropertiesEffects.h"

#include "core/model/Segment.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

constexpr int kFrameIds[] = {1101, 1033, 1034, 1035, 1038, 1039};
constexpr int kSeparatorId = 1218;
constexpr double kLabelFraction = 0.32;

void registerEffectsTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 171;
        dialog.cy = 164;
        // Rows are 21 high and stacked without a gap at 6, 27, 48 and 69. The fourth ends at 90,
        // which leaves room for the separator at 98 before the fifth at 107.
        const int tops[] = {6, 27, 48, 69, 107, 128};
        for (int i = 0; i < 6; ++i)
            dialog.items.push_back({"Static", "", kFrameIds[i], WS_CHILD, 7, tops[i], 155, 21});
        dialog.items.push_back(
            {"Separator", "", kSeparatorId, WS_CHILD | WS_VISIBLE, 0, 98, 171, 1});
        platform::window::registerDialogTemplate(kDlgPropertiesEffectsTemplate, dialog);
    });
}

} // namespace

CDlgPropertiesEffects::CDlgPropertiesEffects() : CDlgPropertiesBase(kDlgPropertiesEffectsTemplate) {
    mapHandler<WM_SIZE>(&CDlgPropertiesEffects::OnSize);
    registerEffectsTemplate();
}

void CDlgPropertiesEffects::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, kSeparatorId, m_separator);
}

BOOL CDlgPropertiesEffects::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    for (int i = 0; i < 6; ++i)
        createRow(m_rows[i], kFrameIds[i], static_cast<UINT>(1000 + i), kLabelFraction);
    return TRUE;
}

void CDlgPropertiesEffects::setSegment(CSegment* segment) {
    CDlgPropertiesBase::setSegment(segment);
    // Without a segment each property below is null and bound is false, so no address is formed
    // through a null block.
    CEffectsLocal* effects = segment ? &segment->effects : nullptr;
    bindRows({{&m_rows[0], effects ? &effects->enhance : nullptr},
              {&m_rows[1], effects ? &effects->reverb : nullptr},
              {&m_rows[2], effects ? &effects->echo : nullptr},
              {&m_rows[3], effects ? &effects->chorus : nullptr},
              {&m_rows[4], effects ? &effects->lowFilter : nullptr},
              {&m_rows[5], effects ? &effects->highFilter : nullptr}},
             effects != nullptr);
    // Newly bound rows take on the current play state at once; without a segment this does
    // nothing.
    changePlayState();
}

void CDlgPropertiesEffects::changePlayState() {
    // Unlocking has to follow the base call, which disables the rows while the session plays.
    CDlgPropertiesBase::changePlayState();
    if (segment())
        unlockRows({&m_rows[0], &m_rows[1], &m_rows[2], &m_rows[3], &m_rows[4], &m_rows[5]});
}

void CDlgPropertiesEffects::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    if (!m_rows[5].m_hWnd || cx == 0)
        return;
    stretchRows({&m_rows[0], &m_rows[1], &m_rows[2], &m_rows[3], &m_rows[4], &m_rows[5]}, cx);
    const int a = childRect(m_rows[0]).left;
    const CRect line = childRect(m_separator);
    m_separator.MoveWindow(a, line.top, cx - 2 * a, line.Height());
}
