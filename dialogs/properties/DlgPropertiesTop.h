#pragma once

#include "core/model/TrackTypes.h"
#include "dialogs/properties/DlgPropertiesBase.h"
#include "dialogs/properties/UiProperty.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlSeparator.h"
#include "ui/UiControlTabs.h"
#include "ui/UiControlTime.h"

#include <string>

inline constexpr UINT kDlgPropertiesTopTemplate = 328;

// The header panel above the others: the segment's kind, its range, fades, Volume and
// Stereo, the Presets, Reset and Help buttons and the tab strip that picks the panel below.
class CDlgPropertiesTop : public CDlgPropertiesBase {
public:
    static constexpr int kHeaderId = 1026;
    static constexpr int kPresetsId = 1015;
    static constexpr int kResetId = 1011;
    static constexpr int kHelpId = 1012;
    static constexpr int kFromId = 1037;
    static constexpr int kToId = 1038;
    static constexpr int kFadeInId = 1013;
    static constexpr int kFadeOutId = 1014;
    static constexpr int kTabsId = 20070;
    static constexpr int kVolumeId = 20089;
    static constexpr int kStereoId = 20090;

    CDlgPropertiesTop();

    void setSegment(CSegment* segment) override;
    void changePlayState() override;
    void setCurrentTab(int index);
    void refreshTimes();
    void updateTimeFrom();
    void updateTimeUpto();

    CUiControlTime& fromBox() { return m_from; }
    CUiControlTime& toBox() { return m_to; }
    CUiProperty& volumeRow() { return m_volume; }
    CUiProperty& stereoRow() { return m_stereo; }
    CUiControlTabs& tabs() { return m_tabs; }
    const CUiControlLabel& header() const { return m_header; }
    double previousLimit() const { return m_previousLimit; }
    double nextLimit() const { return m_nextLimit; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

private:
    LRESULT onValueCommitted(WPARAM text, LPARAM control);
    LRESULT onTabSelected(WPARAM tab, LPARAM);
    void showTimes(int from, int to);
    // The two boxes in whole seconds; false without a segment (logged as method's) or length.
    bool readBoxes(const char* method, int& from, int& to) const;
    int sessionSeconds() const;
    // The selected track and the segment's index on it, -1 when the view has none.
    int selectedTrack() const;
    int selectedIndex() const;
    void onReset();
    void onPresets();
    void onHelp();
    void layoutControls(int cx);

    CUiControlLabel m_header;
    CUiControlButtonText m_presets;
    CUiControlButtonText m_reset;
    CUiControlButtonText m_help;
    CUiControlLabel m_range;
    CUiControlLabel m_autoFade;
    CUiControlLabel m_fromLabel;
    CUiControlLabel m_toLabel;
    CUiControlTime m_from;
    CUiControlTime m_to;
    CUiControlLabel m_inLabel;
    CUiControlLabel m_outLabel;
    CUiControlButtonText m_fadeIn;
    CUiControlButtonText m_fadeOut;
    CUiControlSeparator m_separators[2];
    CUiProperty m_volume;
    CUiProperty m_stereo;
    CUiControlTabs m_tabs;
    double m_previousLimit = 0.0;
    double m_nextLimit = 1.0;
    CTrackTypeInfo m_trackInfo;
    int m_trackIndex = -1;
    // What the panel last wrote into the time boxes: committing it again is no edit.
    std::string m_shownFrom;
    std::string m_shownTo;
};
