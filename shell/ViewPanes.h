#pragma once

#include "dialogs/properties/PropertyPanels.h"
#include "shell/PaneLayout.h"
#include "shell/panes/PaneControlbar.h"
#include "shell/panes/PaneGraph.h"
#include "shell/panes/PaneHScroll.h"
#include "shell/panes/PaneProperties.h"
#include "shell/panes/PaneSplitter.h"
#include "shell/panes/PaneTimeline.h"
#include "shell/panes/PaneToolbar.h"
#include "shell/panes/PaneTracks.h"

#include <initializer_list>

class CSessionDocument;

inline constexpr UINT kPaneToolbar = 20000;
inline constexpr UINT kPaneControlbar = 20001;
inline constexpr UINT kPaneTimeline = 20002;
inline constexpr UINT kPaneHScroll = 20003;
inline constexpr UINT kPaneSplitterProperties = 20004;
inline constexpr UINT kPaneProperties = 20005;
inline constexpr UINT kPaneTracks = 20006;
inline constexpr UINT kPaneGraph = 20007;
inline constexpr UINT kPaneSplitterGraph = 20008;

// The main view's panes: made as children of the view, placed by the layout in its client
// area, and repainted together.
class CViewPanes {
public:
    explicit CViewPanes(CPropertyPanels panels);

    void create(CWnd& view, CSessionDocument* document);
    // A new client height: the dragged sizes start again (CPaneLayout::resize), and the
    // session's header and margin widths follow the display scale.
    void resize(int height);
    // Every pane to its rectangle in the view's client area now.
    void place();
    // A splitter follows the mouse cursor: the splitters leave their drags to the view.
    void dragGraphSplitter();
    void dragPropertiesSplitter();
    void toggleGraph();
    void showGraph();

    // Every pane but the toolbar, which changes only with the play state.
    void repaint();
    void repaintTimePanes();
    void hoverChanged();
    // After the header width or the row height changed.
    void refreshLayouts();
    // A new or opened session: no selection, the scroll bar and the lanes from the start.
    void resetForSession();
    void playStateChanged();
    // A mouse drag in the tracks or the curve pane.
    bool isDragging() const;

    CPaneLayout layout;
    CPaneToolbar toolbar;
    CPaneControlbar controlbar;
    CPaneTimeline timeline;
    CPaneHScroll hscroll;
    CPaneSplitterProperties splitterProperties;
    CPaneProperties properties;
    CPaneTracks tracks;
    CPaneGraph graph;
    CPaneSplitterGraph splitterGraph;

private:
    static void invalidate(std::initializer_list<CWnd*> panes);
    CRect client() const;
    CPoint cursorInClient() const;

    CWnd* m_view = nullptr;
    CSessionDocument* m_document = nullptr;
};
