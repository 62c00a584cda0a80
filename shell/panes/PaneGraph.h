#pragma once

#include "core/model/Graph.h"
#include "core/model/GraphInfo.h"
#include "shell/panes/AppPane.h"
#include "shell/panes/GraphMapping.h"
#include "ui/Drawing.h"
#include "ui/GraphCurveLayer.h"
#include "ui/UiControlButtonIcon.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlSlider.h"

#include <array>
#include <string>
#include <vector>

class CSegment;

inline constexpr int kGraphDroplistId = 20048;
inline constexpr int kGraphSliderId = 20064;
inline constexpr int kGraphSetId = 20049;
inline constexpr int kGraphClearId = 20050;
inline constexpr int kGraphFlatId = 20051;
inline constexpr int kGraphEditId = 20053;
inline constexpr int kGraphSmoothId = 20055;
inline constexpr int kGraphLineId = 20056;
inline constexpr int kGraphMoreId = 20057;
inline constexpr int kGraphLessId = 20058;
inline constexpr int kGraphCopyId = 20059;
inline constexpr int kGraphPasteId = 20060;
inline constexpr int kGraphFlipId = 20061;
inline constexpr int kGraphMirrorId = 20062;
inline constexpr int kGraphHelpId = 20063;

// The curve editor below the tracks: one curve at a time, chosen in the drop list from the
// three session curves and the curves of the selected segment, edited by mouse, by the
// toolbar and by the slider that sets its peak. The mixer reads the same curve while
// playing; every whole-curve change replaces the points in one step.
class CPaneGraph : public CAppPane {
public:
    CPaneGraph();
    ~CPaneGraph() override;

    // Makes the session volume current and lists the session lanes only.
    void setDocument(CSessionDocument* document);
    // The strips, the plot and the slider; hides the base's, which knows no plot.
    void updateLayout();
    void reset();
    // A playback tick: of the plot only the readout, the position marker and the play head,
    // where they changed since the last paint; the whole plot when the window moved.
    void playbackTick();
    // The session lanes, then lanes; select picks one of lanes (-1: the first, if any).
    void setGraphs(const std::vector<CGraphInfo>& lanes, int select);
    // Follows the segment's times on a segment lane.
    void showSegment(const CSegment* segment);
    CSegment* getReferenceSegment() const { return m_referenceSegment; }
    bool isReferenceListed() const;
    void clearReference();
    // The point-value dialog for the selected point.
    void editPointValue();
    void invalidateButtons();
    // Repaints what the curve, the hover and the playhead change: the plot below the
    // toolbar band, which none of them touches.
    void invalidatePlot();
    bool isDragging() const { return m_dragging; }

    // What the pane shows, for the view and the tests.
    const std::vector<CGraphInfo>& lanes() const { return m_lanes; }
    const CGraphInfo& currentLane() const { return m_lane; }
    const CGraphInfo& referenceLane() const { return m_reference; }
    // As the edited or the reference curve.
    bool showsCurve(const CGraph& graph) const {
        return m_lane.graph == &graph || m_reference.graph == &graph;
    }
    int selectedPoint() const { return m_selectedPoint; }
    int hoverPoint() const { return m_hoverPoint; }
    const CRect& plotRect() const { return m_plotRect; }
    const CRect& curveRect() const { return m_curveRect; }
    const CRect& legendRect() const { return m_legendRect; }
    int hitPoint(POINT point) const;
    // The readout's text for a session fraction; empty off the lane.
    std::string readoutText(double position) const;
    // The legend's rows: "Reference", then the segment and the lane when one is set.
    std::vector<std::string> legendRows() const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseLeave();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

private:
    void createToolbar();
    void addSessionLanes();
    void selectionChanged();
    void updateCurveRect();
    GraphStrip strip() const;
    LaneColumns laneSpan(const CGraphInfo& lane) const;
    void showSmoothButton(bool smoothed);
    void updateSlider();
    void scaleCurve(double level);
    void keepSelectionInRange();
    // Slider, repaint, modified, the view told: after every change of the curve.
    void finish();
    void showTooManyPoints();
    void runCommand(int id);
    void setReference();
    void flatten();
    void morePoints();
    void dragTo(CPoint point);
    void setCursorTo(HCURSOR cursor);

    // Everything under and around the edited curve, kept in bitmaps while it stays the same:
    // the plot, grid, reference curve, side fills and legend under the curve, the value
    // scale over it.
    struct LayerKey {
        CSize size;
        CRect plot;
        CRect curve;
        CRect legend;
        int gridStep = 0;
        int separator = 0;
        bool hasCurve = false;
        double scale = 0;
        GraphCurveDrawing reference;
        std::vector<std::string> legendRows;
        bool segmentRow = false;
        CColor segmentColor;
        double min = 0;
        double max = 0;
        bool operator==(const LayerKey&) const = default;
    };
    LayerKey layerKey(const CRect& client) const;
    void paintLayers(CDC& dc, const CRect& client);
    void drawUnderLayer(CDC& dc, const CRect& client);
    // The edited curve, where the side fills and the legend leave it visible.
    void drawEditedCurve(CDC& dc, const CRect& client, const GraphCurveDrawing& curve);
    GraphCurveDrawing curveDrawing(const CGraphInfo& lane, bool active, const CColor& color) const;
    void drawGrid(CDC& dc) const;
    void drawSideFills(CDC& dc) const;
    void drawLegend(CDC& dc);
    void drawReadout(CDC& dc);
    void drawScale(CDC& dc);
    void drawPositionMarker(CDC& dc) const;
    // The session fraction the readout and the marker follow: playing or hover; -1 none.
    double followedPosition() const;

    // What the plot shows of the followed position, with what placed it. A part repaint
    // draws these as the tick that asked for it found them: the mixer moves on in between,
    // and a mark drawn elsewhere would be cut by the clip.
    struct Followed {
        int stripLeft = 0;
        int stripRight = 0;
        double viewStart = 0;
        double viewEnd = 0;
        CRect curve;
        std::string readout;
        CRect marker; // empty: none
        int playheadX = -1;
    };
    Followed followedNow() const;
    CRect readoutBox() const;

    CGraph* m_curve = nullptr;
    bool m_dragging = false;
    int m_hoverPoint = -1;
    int m_selectedPoint = 0;
    CGraph m_clipboard;
    CGraphInfo m_lane;
    std::vector<CGraphInfo> m_lanes;
    int m_fixedCount = 3;
    CGraphInfo m_reference;
    CSegment* m_referenceSegment = nullptr;
    CRect m_plotRect;
    CRect m_curveRect;
    CRect m_legendRect;
    int m_lineHeight = 0;
    int m_margin = 0;
    int m_divisions = 10;
    int m_gridStep = 0;
    CFont m_textFont;
    CFont m_scaleFont;
    CFont m_legendFont;
    CUiControlDroplist m_droplist;
    CUiControlSlider m_slider;
    std::array<CUiControlButtonIcon, 13> m_buttons;
    HCURSOR m_cursor = nullptr;
    HCURSOR m_handCursor = nullptr;
    HCURSOR m_arrowCursor = nullptr;
    Followed m_followed;
    LayerKey m_layerKey;
    bool m_layersValid = false;
    CBitmap m_underBitmap;
    CDC m_underDc;
    CBitmap m_scaleBitmap;
    CDC m_scaleDc;
    CGraphCurveLayer m_curveLayer;
    // The lower layer with the edited curve on it, as the last whole paint drew it: a part
    // repaint (a tick's marker and play head) copies it rather than stroking the curve's
    // dashes under a clip, which cairo rasterises a little differently at its edges.
    CBitmap m_composedBitmap;
    CDC m_composedDc;
    GraphCurveDrawing m_composedCurve;
    bool m_composedValid = false;
};
