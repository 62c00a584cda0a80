#pragma once

#include "dialogs/properties/DlgPropertiesBase.h"
#include "dialogs/properties/UiProperty.h"

#include <array>

// The music panel's "Performance" page: the seven levels the music generator follows while
// it plays, each a constant, a drawn curve or a random walk. They act live.
class CDlgSegmentMusicPerformance : public CDlgPropertiesBase {
public:
    static constexpr int kRowCount = 7;

    CDlgSegmentMusicPerformance();
    void setSegment(CSegment* segment) override;
    void changePlayState() override {}

    CUiProperty& row(int index) { return m_rows[static_cast<std::size_t>(index)]; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

private:
    std::array<CUiProperty, kRowCount> m_rows;
};
