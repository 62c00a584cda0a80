/*
 * Computes the pane rectangles from the client size, the display scale and the two sizes the user
 * can drag. place() only reads that state; resize() and the drag functions change it, and the
 * change shows in the next place().
 */
#include "shell/PaneLayout.h"

#include "ui/Theme.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kToolbarHeight = 60;
constexpr int kControlbarHeight = 60;
constexpr int kTimelineHeight = 27;
constexpr int kHScrollHeight = 20;

} // namespace

int leastPropertiesWidth() {
    return scaledPixels(360);
}

int leastGraphPaneHeight() {
    return scaledPixels(120);
}

void CPaneLayout::resize(int height) {
    graphPaneHeight = static_cast<int>(height * 0.25);
    propertiesWidth = leastPropertiesWidth();
}

CPaneLayout::Rects CPaneLayout::place(int width, int height) const {
    // At scale 1, a client of 1280 x 800 after resize(800) puts the properties at x 920, the
    // scroll bar at y 720 to 740, the timeline at 693 to 720 and the curve pane at 493 to 693.
    Rects r;
    const int top = scaledPixels(kToolbarHeight);
    r.toolbar = CRect(0, 0, width, top);
    const int barTop = height - scaledPixels(kControlbarHeight);
    r.controlbar = CRect(0, barTop, width, height);
    r.properties = CRect(width - propertiesWidth, top, width, barTop);
    const int thickness = scaledPixels(kSplitterThickness);
    r.splitterProperties = CRect(r.properties.left - thickness, top, r.properties.left, barTop);
    const int left = r.splitterProperties.left;
    r.hscroll = CRect(0, barTop - scaledPixels(kHScrollHeight), left, barTop);
    r.timeline = CRect(0, r.hscroll.top - scaledPixels(kTimelineHeight), left, r.hscroll.top);
    // A hidden curve pane and its splitter get height zero, so the tracks reach down to the
    // timeline; the stored height is kept for the next showing.
    const int graph = graphPaneShown ? graphPaneHeight : 0;
    r.graph = CRect(0, r.timeline.top - graph, left, r.timeline.top);
    const int splitter = graphPaneShown ? thickness : 0;
    r.splitterGraph = CRect(0, r.graph.top - splitter, left, r.graph.top);
    r.tracks = CRect(0, top, left, r.splitterGraph.top);
    return r;
}

void CPaneLayout::dragGraph(int graphBottom, int cursorY, int clientHeight) {
    // With the bottom at 693 and the cursor at 600 in a client 800 high, 93 is wanted, and the
    // minimum of 120 at scale 1 wins.
    const int wanted = std::min(graphBottom - cursorY, static_cast<int>(clientHeight * 0.5));
    graphPaneHeight = std::max(wanted, leastGraphPaneHeight());
}

void CPaneLayout::dragProperties(int propertiesRight, int cursorX, int clientWidth) {
    const int wanted =
        std::min(std::abs(propertiesRight - cursorX), static_cast<int>(clientWidth * 0.33));
    propertiesWidth = std::max(wanted, leastPropertiesWidth());
}

void CPaneLayout::dragGraphSplitterTo(int cursorY, int width, int height) {
    dragGraph(place(width, height).graph.bottom, cursorY, height);
}

void CPaneLayout::dragPropertiesSplitterTo(int cursorX, int width, int height) {
    dragProperties(place(width, height).properties.right, cursorX, width);
}
