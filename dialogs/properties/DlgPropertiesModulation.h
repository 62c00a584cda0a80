#pragma once

#include "core/model/Relaxed.h"
#include "dialogs/properties/DlgPropertiesBase.h"
#include "dialogs/properties/UiProperty.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlLabel.h"

#include <vector>

// What the brainwave and bilateral panels share: a mode list over the block's enabled and
// own flags, the block's own rate or frequency (upper row) and its Strength (lower row).
// While playing the lists are locked and the enabled rows stay live.
class CDlgPropertiesModulation : public CDlgPropertiesBase {
public:
    static constexpr int kModeListId = 1133;

    struct Layout {
        const char* modeLabel;
        std::vector<const char*> modes;
        int upperFrameId;
        UINT upperId;
        int lowerFrameId;
        UINT lowerId;
        double labelFraction;
    };

    CDlgPropertiesModulation(UINT templateId, Layout layout);
    void setSegment(CSegment* segment) override;
    void changePlayState() override;
    void updateEnabledState();

    CUiControlDroplist& modeList() { return m_modeList; }
    CUiProperty& upperRow() { return m_upper; }
    CUiProperty& strengthRow() { return m_strength; }

protected:
    virtual CRelaxed<bool>& enabledFlag(CSegment& segment) const = 0;
    virtual CRelaxed<bool>& ownFlag(CSegment& segment) const = 0;
    virtual CSmartProperty& upperProperty(CSegment& segment) const = 0;
    virtual CSmartProperty& strengthProperty(CSegment& segment) const = 0;
    // The kind's further controls from the segment.
    virtual void showBlock(CSegment&) {}
    // Strength has no effect on this segment even when enabled.
    virtual bool strengthIsInert(CSegment&) const { return false; }
    // A list or label that lines up with the rows' labels and value column.
    void alignedList(CWnd& label, CWnd& list) { m_aligned.push_back({&label, &list}); }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

    CUiControlLabel m_modeLabel;
    CUiControlDroplist m_modeList;

private:
    Layout m_layout;
    CUiProperty m_upper;
    CUiProperty m_strength;
    std::vector<std::pair<CWnd*, CWnd*>> m_aligned;
};
