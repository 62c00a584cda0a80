#pragma once

#include "platform/window/WinTypes.h"

// Where the main view's panes go: the sizes the user drags (properties column, curve pane)
// and the rectangles they give in a client area. Pixel sizes at 96 pixels per inch are
// multiplied by the display scale and truncated.
class CPaneLayout {
public:
    struct Rects {
        CRect toolbar;
        CRect controlbar;
        CRect properties;
        CRect splitterProperties;
        CRect tracks;
        CRect splitterGraph;
        CRect graph;
        CRect timeline;
        CRect hscroll;
    };

    // Every resize starts again from the least properties width and a quarter-high curve pane.
    void resize(int height);
    Rects place(int width, int height) const;
    // The curve pane's top follows the cursor, up to half the client and down to its least.
    void dragGraph(int graphBottom, int cursorY, int clientHeight);
    // The column's left edge follows the cursor, up to a third of the client; the least
    // width wins over the largest share.
    void dragProperties(int propertiesRight, int cursorX, int clientWidth);
    // The splitters dragged to a cursor in a client area of width x height, as the panes
    // stand there now.
    void dragGraphSplitterTo(int cursorY, int width, int height);
    void dragPropertiesSplitterTo(int cursorX, int width, int height);
    void toggleGraph() { graphPaneShown = !graphPaneShown; }

    int propertiesWidth = 0;
    int graphPaneHeight = 0;
    bool graphPaneShown = true;
};

int leastPropertiesWidth();
int leastGraphPaneHeight();
