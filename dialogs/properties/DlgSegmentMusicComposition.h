#pragma once

#include "dialogs/properties/DlgPropertiesBase.h"
#include "dialogs/properties/UiProperty.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlLabel.h"

#include <array>

class CSegmentMusic;

// The music panel's "Composition" page: pattern, phrase length and the five settings the
// composer reads. Every edit asks the panel for a recomposition.
class CDlgSegmentMusicComposition : public CDlgPropertiesBase {
public:
    static constexpr int kRowCount = 5;

    CDlgSegmentMusicComposition();
    void setSegment(CSegment* segment) override;
    // The rows stay editable while the session plays.
    void changePlayState() override {}

    CUiControlDroplist& patternList() { return m_pattern; }
    CUiControlDroplist& phraseLengthList() { return m_phraseLength; }
    CUiProperty& row(int index) { return m_rows[static_cast<std::size_t>(index)]; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

private:
    CSegmentMusic* music() const;
    void enablePhrases();
    void edited();
    LRESULT onRowChanged(WPARAM, LPARAM);

    CUiControlLabel m_patternLabel;
    CUiControlDroplist m_pattern;
    CUiControlLabel m_phraseLengthLabel;
    CUiControlDroplist m_phraseLength;
    std::array<CUiProperty, kRowCount> m_rows;
    bool m_filling = false;
};
