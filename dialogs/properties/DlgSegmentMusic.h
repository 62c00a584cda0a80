#pragma once

#include "dialogs/properties/DlgPropertiesBase.h"
#include "dialogs/properties/DlgSegmentMusicComposition.h"
#include "dialogs/properties/DlgSegmentMusicOrchestra.h"
#include "dialogs/properties/DlgSegmentMusicPerformance.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlSeparator.h"
#include "ui/UiControlTabs.h"

#include <cstdint>

class CSegmentMusic;

// The sound panel of a music segment: "Compose" and the pages "Orchestra", "Composition"
// and "Performance". Orchestra and composition edits recompose the piece half a second
// after the last one; the performance levels act on the sound directly.
class CDlgSegmentMusic : public CDlgPropertiesBase {
public:
    static constexpr UINT kRecomposeMs = 500;

    CDlgSegmentMusic();
    void setDocument(COrvenDoc* document) override;
    // A recomposition still waiting for the former segment runs now, when that segment is
    // still the document's, or is dropped.
    void setSegment(CSegment* segment) override;
    void changePlayState() override;
    bool fillsPaneHeight() const override { return true; }
    // Tab "Orchestra" with the group "All Instruments": a new or opened session starts there.
    void showFirstTab();

    CUiControlButtonText& composeButton() { return m_compose; }
    CUiControlTabs& tabs() { return m_tabs; }
    CDlgSegmentMusicOrchestra& orchestra() { return m_orchestra; }
    CDlgSegmentMusicComposition& composition() { return m_composition; }
    CDlgSegmentMusicPerformance& performance() { return m_performance; }
    bool isRecomposePending() const { return m_pending != nullptr; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);

private:
    void showTab(int tab);
    void compose();
    void recompose(CSegmentMusic& music);
    void runPendingRecompose();
    void dropPendingRecompose();
    LRESULT onParamsChanged(WPARAM recompose, LPARAM);
    LRESULT onTabSelected(WPARAM tab, LPARAM);

    CUiControlButtonText m_compose;
    CUiControlSeparator m_separator;
    CUiControlTabs m_tabs;
    CDlgSegmentMusicOrchestra m_orchestra;
    CDlgSegmentMusicComposition m_composition;
    CDlgSegmentMusicPerformance m_performance;
    // The segment a waiting recomposition belongs to, known by address and serial number:
    // it may be deleted, or another built at its address, before the timer runs.
    const CSegment* m_pending = nullptr;
    std::uint64_t m_pendingSerial = 0;
    bool m_recompose = false;
};
