/*
 * Keeps a segment's mode list, its two flags and two property rows in step. Derived panels supply
 * the flags and properties through virtual methods, and the constructor's Layout supplies the
 * texts, ids and label width. A mode choice is written into the flags, and updateEnabledState then
 * works out from them and the play state what can be used; setSegment and changePlayState end in
 * the same call.
 */
#include "dialogs/properties/DlgPropertiesModulation.h"

#include "dialogs/properties/ModulationModes.h"

namespace {

constexpr int kModeLabelId = 1221;

} // namespace

CDlgPropertiesModulation::CDlgPropertiesModulation(UINT templateId, Layout layout)
    : CDlgPropertiesBase(templateId), m_layout(std::move(layout)) {
    mapHandler<WM_SIZE>(&CDlgPropertiesModulation::OnSize);
    alignedList(m_modeLabel, m_modeList);
    mapNotify(kModeListId, CBN_SELCHANGE, [this] {
        CSegment* seg = segment();
        if (!seg)
            return;
        // The list position is turned into the two flags first, because updateEnabledState reads
        // the flags and not the list.
        applyModulationModePosition(m_modeList.GetCurSel(), enabledFlag(*seg), ownFlag(*seg));
        updateEnabledState();
        setModified();
    });
}

void CDlgPropertiesModulation::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesBase::DoDataExchange(pDX);
    DDX_Control(pDX, kModeLabelId, m_modeLabel);
    DDX_Control(pDX, kModeListId, m_modeList);
}

BOOL CDlgPropertiesModulation::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    m_modeLabel.setText(m_layout.modeLabel);
    m_modeList.SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    for (const char* mode : m_layout.modes)
        m_modeList.AddString(mode);
    createRow(m_upper, m_layout.upperFrameId, m_layout.upperId, m_layout.labelFraction);
    createRow(m_strength, m_layout.lowerFrameId, m_layout.lowerId, m_layout.labelFraction);
    return TRUE;
}

void CDlgPropertiesModulation::setSegment(CSegment* segment) {
    CDlgPropertiesBase::setSegment(segment);
    if (!segment) {
        // Without a segment the rows are unbound, so neither keeps a pointer into the previous
        // one.
        bindRows({{&m_upper, nullptr}, {&m_strength, nullptr}}, false);
        return;
    }
    m_modeList.setCurSel(getModulationModePosition(enabledFlag(*segment), ownFlag(*segment)));
    showBlock(*segment);
    bindRows({{&m_upper, &upperProperty(*segment)}, {&m_strength, &strengthProperty(*segment)}},
             true);
    updateEnabledState();
}

void CDlgPropertiesModulation::changePlayState() {
    CDlgPropertiesBase::changePlayState();
    updateEnabledState();
}

void CDlgPropertiesModulation::updateEnabledState() {
    CSegment* seg = segment();
    if (!seg)
        return;
    const bool enabled = enabledFlag(*seg);
    // This blanket switch has to come first: the calls below override it for the mode list, which
    // stays usable on a disabled block, and for the rows, which depend on the flags but not on
    // playing.
    enableAllControls(enabled && !isPlaying());
    m_modeLabel.EnableWindow(!isPlaying());
    m_modeList.EnableWindow(!isPlaying());
    const bool strengthLive = enabled && !strengthIsInert(*seg);
    m_strength.updateMode(strengthLive ? 0 : CUiProperty::kLocked);
    m_upper.updateMode(enabled && ownFlag(*seg) ? 0 : CUiProperty::kLocked);
}

void CDlgPropertiesModulation::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has made the rows; Strength is created last, so its
    // handle proves both exist.
    if (!m_strength.m_hWnd || cx == 0)
        return;
    stretchRows({&m_upper, &m_strength}, cx);
    for (auto [label, list] : m_aligned)
        alignWithRow(m_upper, *list, label, cx);
}
