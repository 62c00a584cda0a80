#pragma once

#include "core/model/OrvenDoc.h"
#include "platform/window/Wnd.h"

// The first segment of a kind in a session, and the panel of a kind among a pane's children.
template <class Segment> Segment* firstSegmentOf(COrvenDoc& doc) {
    for (int t = 0; t < doc.tracks.getCount(); ++t) {
        CSegments& segments = doc.tracks.getTrack(t).segments;
        for (int i = 0; i < segments.getCount(); ++i)
            if (auto* segment = dynamic_cast<Segment*>(segments.getSegment(i)))
                return segment;
    }
    return nullptr;
}

template <class Panel> Panel* childPanelOf(CWnd& pane) {
    for (CWnd* child = pane.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (auto* panel = dynamic_cast<Panel*>(child))
            return panel;
    return nullptr;
}
