/*
 * Fits the shared modulation panel to a segment's bilateral block. The constructor passes the mode
 * texts and row ids to the base, and the four accessors give the base the block's flags and
 * properties to work on. The two check boxes are handled here: a click writes the flag into the
 * current segment and marks the session modified, and showBlock sets the boxes from the segment.
 */
#include "dialogs/properties/DlgPropertiesBilateral.h"

#include "core/model/Segment.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

void registerBilateralTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 170;
        dialog.cy = 120;
        const DWORD list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST |
                           CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        const DWORD check = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
        dialog.items = {
            {"Static", "Bilateral mode", 1221, WS_CHILD | WS_VISIBLE, 9, 9, 64, 13},
            {"ComboBox", "", CDlgPropertiesModulation::kModeListId, list, 101, 9, 59, 16},
            {"Static", "", 1062, WS_CHILD, 7, 31, 152, 21},
            {"Static", "", 1074, WS_CHILD, 7, 52, 152, 21},
            {"Button", "Inverse direction", CDlgPropertiesBilateral::kInverseId, check, 7, 81, 153,
             11},
            {"Button", "Alternate stereo left and right", CDlgPropertiesBilateral::kAlternateId,
             check, 7, 98, 153, 11},
        };
        platform::window::registerDialogTemplate(kDlgPropertiesBilateralTemplate, dialog);
    });
}

} // namespace

// The base constructor runs before the template is registered, so it must not look the template up
// yet; registration has to be done by the time the dialog's window is created. 1062 and 1074 are
// the two invisible frames that the template reserves for the rows.
CDlgPropertiesBilateral::CDlgPropertiesBilateral()
    : CDlgPropertiesModulation(
          kDlgPropertiesBilateralTemplate,
          {"Bilateral mode",
           {"No Bilateral Sound", "Session Bilateral Sound", "Segment Bilateral Sound"},
           1062,
           20095,
           1074,
           20093,
           0.38}) {
    registerBilateralTemplate();
    mapCommand(kInverseId, [this] {
        // Without a segment a click changes only the box: nothing is stored and the session is not
        // marked.
        if (CSegment* seg = segment()) {
            seg->bilateral.invert = m_inverse.GetCheck() == BST_CHECKED;
            setModified();
        }
    });
    mapCommand(kAlternateId, [this] {
        if (CSegment* seg = segment()) {
            // The box for alternating left and right is stored in the field named cubic; showBlock
            // reads the same field back.
            seg->bilateral.cubic = m_alternate.GetCheck() == BST_CHECKED;
            setModified();
        }
    });
}

void CDlgPropertiesBilateral::DoDataExchange(CDataExchange* pDX) {
    CDlgPropertiesModulation::DoDataExchange(pDX);
    DDX_Control(pDX, kInverseId, m_inverse);
    DDX_Control(pDX, kAlternateId, m_alternate);
}

CRelaxed<bool>& CDlgPropertiesBilateral::enabledFlag(CSegment& segment) const {
    return segment.bilateral.enabled;
}

CRelaxed<bool>& CDlgPropertiesBilateral::ownFlag(CSegment& segment) const {
    return segment.bilateral.ownRate;
}

CSmartProperty& CDlgPropertiesBilateral::upperProperty(CSegment& segment) const {
    return segment.bilateral.rate;
}

CSmartProperty& CDlgPropertiesBilateral::strengthProperty(CSegment& segment) const {
    return segment.bilateral.strength;
}

void CDlgPropertiesBilateral::showBlock(CSegment& segment) {
    m_inverse.SetCheck(segment.bilateral.invert ? BST_CHECKED : BST_UNCHECKED);
    m_alternate.SetCheck(segment.bilateral.cubic ? BST_CHECKED : BST_UNCHECKED);
}
