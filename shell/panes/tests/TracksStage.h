#pragma once

// The tracks pane on the test host: a 1200 s session with its seven default tracks, rows
// of 65 pixels, a time strip of exactly 1024 pixels (x 200 to 1224) so that pixels are
// exact session fractions, and room for one more row below the last.

#include "core/model/Segments.h"
#include "platform/window/Cursor.h"
#include "shell/panes/PaneTracks.h"
#include "shell/panes/tests/PaneStage.h"

#include <string>

namespace panetest {

struct TracksStage : PaneStage<CPaneTracks> {
    static constexpr int kStrip = 1024;
    static constexpr int kStripLeft = 200;

    explicit TracksStage(int height = 520, int tracks = 7)
        : PaneStage(kStripLeft + kStrip + 20, height, kStripLeft, 20) {
        COrvenDoc& doc = session();
        doc.tracks.createDefaultTracks();
        for (int i = 7; i < tracks; ++i)
            doc.tracks.addTrack(-1, TypeTrack::Tone);
        doc.rowHeight = scaledPixels(65);
        pane.updateLayout();
        // The view deletes a segment that a click made and clears the selection.
        view.handle = [this](const ViewStandIn::Note& note) {
            if (note.message != UWM_DELETE_SEGMENT || !pane.getSelectedSegment())
                return;
            pane.getSelectedTrackSegments()->deleteSegment(pane.selectedSegment);
            pane.selectedTrack = pane.selectedSegment = -1;
        };
    }

    CSegments& segments(int track) { return session().tracks.getTrack(track).segments; }
    CSegment& segment(int track, int index) { return *segments(track).getSegment(index); }
    CSegment& add(int track, double start, double end) {
        std::unique_ptr<CSegment> made =
            CSegments::createSegment(session().tracks.getTrack(track).type);
        made->start = start;
        made->end = end;
        CSegment& added = *made;
        segments(track).insertSegment(std::move(made));
        return added;
    }
    CRect block(int track, int index) {
        const CSegment& s = segment(track, index);
        return pane.rows().segmentRect(s.start, s.end, track);
    }
    int rowMiddle(int track) {
        const CTrackRows::Bounds b = pane.rows().rowBounds(track);
        return (b.top + b.bottom) / 2;
    }
    // Pane coordinates.
    void moveTo(int x, int y) { host.moveTo(at(x, y)); }
    void press(int x, int y) {
        moveTo(x, y);
        host.press();
    }
    void drag(int x0, int y0, int x1, int y1) {
        press(x0, y0);
        moveTo(x1, y1);
        host.release();
    }
    // The cursor the pane shows: a standard one by number, else its picture's file name.
    std::string cursor() {
        const platform::window::CursorInfo* info =
            platform::window::cursorInfo(host.cursorOf(view.m_hWnd));
        if (!info)
            return "none";
        if (info->standard != 0)
            return std::to_string(info->standard);
        return info->picturePath.substr(info->picturePath.rfind('/') + 1);
    }
};

} // namespace panetest
