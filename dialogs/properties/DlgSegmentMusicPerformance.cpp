/*
 * Edits seven levels of a music segment through property rows. OnInitDialog makes the rows once
 * from their placeholders; setSegment then points them at the segment's fields, and later size
 * changes only stretch them. The fields are tied to rows by index, so the order in setSegment
 * decides what a placeholder shows.
 */
#include "dialogs/properties/DlgSegmentMusicPerformance.h"

#include "core/model/SegmentMusic.h"
#include "res/MusicDialogTemplates.h"

namespace {
constexpr double kLabelFraction = 0.35;
} // namespace

CDlgSegmentMusicPerformance::CDlgSegmentMusicPerformance()
    : CDlgPropertiesBase(IDD_SEGMENT_MUSIC_PERFORMANCE) {
    mapHandler<WM_SIZE>(&CDlgSegmentMusicPerformance::OnSize);
    registerMusicDialogTemplates();
}

BOOL CDlgSegmentMusicPerformance::OnInitDialog() {
    CDlgPropertiesBase::OnInitDialog();
    for (int i = 0; i < kRowCount; ++i)
        createRow(row(i), IDC_PERFORMANCE_ROW_PLACES[i], IDC_MUSIC_FIRST_ROW + i, kLabelFraction);
    return TRUE;
}

void CDlgSegmentMusicPerformance::setSegment(CSegment* segment) {
    // Any other kind of segment casts to null, and the base and the rows are then bound to
    // nothing.
    auto* music = dynamic_cast<CSegmentMusic*>(segment);
    CDlgPropertiesBase::setSegment(music);
    bindRows({{&row(0), music ? &music->harmony : nullptr},
              {&row(1), music ? &music->melody : nullptr},
              {&row(2), music ? &music->percussions : nullptr},
              {&row(3), music ? &music->drums : nullptr},
              {&row(4), music ? &music->ambience : nullptr},
              {&row(5), music ? &music->performers : nullptr},
              {&row(6), music ? &music->tempo : nullptr}},
             music != nullptr);
}

void CDlgSegmentMusicPerformance::OnSize(UINT nType, int cx, int cy) {
    CDlgPropertiesBase::OnSize(nType, cx, cy);
    // A size message can come before OnInitDialog has made the rows. They are made in index order,
    // so a window on the last one means that all exist.
    if (row(kRowCount - 1).m_hWnd && cx > 0)
        stretchRows({&row(0), &row(1), &row(2), &row(3), &row(4), &row(5), &row(6)}, cx);
}
