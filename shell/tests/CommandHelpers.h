#pragma once

// Segments to command on, and answers to the pickers that the track and segment commands
// open, for tests on the Studio.

#include "Studio.h"
#include "dialogs/DlgPalette.h"
#include "dialogs/DlgTrackType.h"

// A segment of kind on the first track of that kind, from start to end (fractions).
inline CSegment& addSegment(Studio& studio, int kind, double start, double end) {
    std::unique_ptr<CSegment> made = CSegments::createSegment(kind);
    CSegment& segment = *made;
    segment.start = start;
    segment.end = end;
    studio.session()
        .tracks.getTrack(studio.trackOfKind(kind))
        .segments.insertSegment(std::move(made));
    return segment;
}

inline void selectSegment(Studio& studio, int kind, int segment) {
    CPaneTracks& pane = studio.view->tracksPane();
    pane.selectedTrack = studio.trackOfKind(kind);
    pane.selectedSegment = segment;
}

template <class Dialog> Dialog* activeDialog(Studio& studio) {
    return dynamic_cast<Dialog*>(CWnd::FromHandle(studio.host.activeWindow()));
}

// When the track-type dialog shows, clicks its list at y (list client coordinates), or at
// the middle of the row of kind when y is negative; closes it without a click when kind is
// negative too.
inline void pickTrackKind(Studio& studio, int kind, int y = -1) {
    studio.host.whenIdle([&studio, kind, y] {
        auto* dialog = activeDialog<CDlgTrackType>(studio);
        if (!dialog)
            return;
        if (kind < 0 && y < 0) {
            dialog->SendMessage(WM_CLOSE);
            return;
        }
        CUiCommands& list = dialog->list();
        CPoint point(10, y >= 0 ? y : kind * list.getRowHeight() + list.getRowHeight() / 2);
        list.ClientToScreen(&point);
        studio.host.click(point);
    });
}

// When the palette shows, clicks the cell (and reports its colour), or cancels for -1.
inline void pickPaletteCell(Studio& studio, int cell, CColor* picked = nullptr) {
    studio.host.whenIdle([&studio, cell, picked] {
        auto* dialog = activeDialog<CDlgPalette>(studio);
        if (!dialog)
            return;
        if (cell < 0) {
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            return;
        }
        const CDlgPalette::Cell& target = dialog->cells()[cell];
        if (picked)
            *picked = target.color;
        CPoint point = target.rect.CenterPoint();
        dialog->ClientToScreen(&point);
        studio.host.click(point);
    });
}
