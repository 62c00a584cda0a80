/*
 * Fits the shared modulation panel to a segment's brainwave block and adds a drop list for the
 * kind of beat. The accessors lead the base to the block's flags and properties. A choice in the
 * list is stored as its index, after which the enabled state is updated, because the kind can make
 * the strength irrelevant. A change of play state works in the same two steps: all children are
 * locked or unlocked first, then updateEnabledState refines the result.
 */
#include "dialogs/properties/DlgPropertiesBrainwaves.h"

#include "core/model/Segment.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/RegisterOnce.h"
#include "ui/UiMessages.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kTypeLabelId = 1220;

void registerBrainwavesTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 170;
        dialog.cy = 103;
        const DWORD label = WS_CHILD | WS_VISIBLE;
        const DWORD list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST |
                           CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        dialog.items = {
            {"Static", "Entrainment mode", 1221, label, 9, 9, 70, 13},
            {"ComboBox", "", CDlgPropertiesModulation::kModeListId, list, 85, 9, 76, 16},
            {"Static", "Entrainment type", kTypeLabelId, label, 9, 30, 70, 13},
            {"ComboBox", "", CDlgPropertiesBrainwaves::kTypeListId, list, 85, 30, 76, 41},
            {"Static", "", 1075, WS_CHILD, 7, 51, 155, 21},
            {"Static", "", 1074, WS_CHILD, 7, 72, 155, 21},
        };
        platform::window::registerDialogTemplate(kDlgPropertiesBrainwavesTemplate, dialog);
    });
}

} // namespace

CDlgPropertiesBrainwaves::CDlgPropertiesBrainwaves()
    : CDlgPropertiesModulation(kDlgPropertiesBrainwavesTemplate,
                               {"Entrainment mode",
                                {"No Entrainment", "Session Entrainment", "Segment Entrainment"},
                                1075,
                                20092,
                                1074,
                                20091,
                                0.35}) {
    registerBrainwavesTemplate();
    alignedList(m_typeLabel, m_typeList);
    mapNotify(kTypeListId, CBN_SELCHANGE, [this] {
        CSegment* seg = segment();
        if (!seg)
            return;
        // GetCurSel returns -1 when nothing is selected, which must not be stored as a kind.
        if (m_typeList.GetCurSel() >= 0)
            seg->brainwaves.kind = m_typeList.GetCurSel();
        // strengthIsInert depends on the kind just stored, so this has to come after the
        // assignment: a tone switched to BinauralBeat makes its strength inert.
        updateEnabledState();
        setModified();
    });
}

void CDlgPropertiesBrainwaves::setDocument(COrvenDoc* document) {
    CDlgPropertiesModulation::setDocument(document);
    // The qualified call skips any override: it clears the segment pointer and stops a preview of
    // its file, but binds no controls.
    CDlgPropertiesBase::setSegment(nullptr);
}

void CDlgPropertiesBrainwaves::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesModulation::DoDataExchange(pDX);
    DDX_Control(pDX, kTypeLabelId, m_typeLabel);
    DDX_Control(pDX, kTypeListId, m_typeList);
}

BOOL CDlgPropertiesBrainwaves::OnInitDialog() {
    CDlgPropertiesModulation::OnInitDialog();
    m_typeLabel.setText("Entrainment type");
    m_typeList.SetItemHeight(-1, static_cast<UINT>(scaledPixels(24)));
    // Names go in by ascending kind and the list has no CBS_SORT, so a row's index is the kind
    // itself. The change handler and showBlock rely on that.
    for (int kind = 0; kind < kBrainwaveKindCount; ++kind)
        m_typeList.AddString(getBrainwaveName(kind));
    return TRUE;
}

CRelaxed<bool>& CDlgPropertiesBrainwaves::enabledFlag(CSegment& segment) const {
    return segment.brainwaves.enabled;
}

CRelaxed<bool>& CDlgPropertiesBrainwaves::ownFlag(CSegment& segment) const {
    return segment.brainwaves.ownFrequency;
}

CSmartProperty& CDlgPropertiesBrainwaves::upperProperty(CSegment& segment) const {
    return segment.brainwaves.frequency;
}

CSmartProperty& CDlgPropertiesBrainwaves::strengthProperty(CSegment& segment) const {
    return segment.brainwaves.strength;
}

void CDlgPropertiesBrainwaves::showBlock(CSegment& segment) {
    m_typeList.setCurSel(segment.brainwaves.kind);
}

bool CDlgPropertiesBrainwaves::strengthIsInert(CSegment& segment) const {
    // A tone makes its binaural beat itself and skips the block's gain.
    return segment.getType() == TypeTrack::Tone &&
           segment.brainwaves.kind == TypeBrainwave::BinauralBeat;
}

void CDlgPropertiesBrainwaves::changePlayState() {
    // This names the root panel class directly, so a version in the modulation panel would not
    // run.
    CDlgPropertiesBase::changePlayState();
    CSegment* seg = segment();
    if (!seg)
        return;
    // A type outside the known range is logged, and the controls stay as the call above left them.
    if (seg->getType() >= kTrackTypeCount) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "Assertion failed - illegal track type in dlgBWE::changePlayState(). "
                      "ptr(%" PRIxPTR ") trackType(%d).",
                      reinterpret_cast<std::uintptr_t>(seg), seg->getType());
        std::string text = line;
        // The text is a local lent by pointer, so the receiver has to copy what it wants to keep
        // before this call returns.
        sendToView(UWM_LOG_EVENT, platform::window::lentW(&text));
        return;
    }
    updateEnabledState();
}
