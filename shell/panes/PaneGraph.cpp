/*
 * Edits one curve at a time through mouse, toolbar, slider and a value dialog. The drop list index
 * picks an entry of m_lanes; selectionChanged copies it to m_lane and points m_curve at its graph,
 * which this pane does not own. Points are stored as fractions of the lane's length and levels
 * from 0 to 1, and the lane's min and max turn a level into a shown value. Edits end in finish,
 * which brings selection, buttons and slider in line, marks the session modified and notifies the
 * parent. Mouse handlers refresh m_curveRect first, because the visible part of the lane depends
 * on the session's view and zoom.
 */
#include "shell/panes/PaneGraph.h"

#include "core/base/Random.h"
#include "core/model/OrvenDoc.h"
#include "core/model/Segment.h"
#include "dialogs/DlgGraphEdit.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessagePayload.h"
#include "shell/document/SessionDocument.h"
#include "shell/panes/GraphEdits.h"
#include "shell/panes/PaneCursors.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"
#include "ui/UiSvgIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct ButtonRow {
    int id;
    const char* label;
    const char* icon;
};

// In toolbar order; the drop list goes after Clear, Line shares Smooth's place.
constexpr ButtonRow kButtonRows[] = {
    {kGraphSetId, "Set", "graph_set"},          {kGraphClearId, "Clear", "graph_clear"},
    {kGraphSmoothId, "Smooth", "graph_smooth"}, {kGraphLineId, "Line", "graph_line"},
    {kGraphFlatId, "Flat", "graph_flat"},       {kGraphEditId, "Edit", "graph_edit"},
    {kGraphMoreId, "More", "graph_more"},       {kGraphLessId, "Less", "graph_less"},
    {kGraphCopyId, "Copy", "gen_copy"},         {kGraphPasteId, "Paste", "gen_paste"},
    {kGraphFlipId, "Flip", "graph_flip"},       {kGraphMirrorId, "Mirror", "graph_mirror"},
    {kGraphHelpId, "Help", "gen_help"},
};
// Both are positions in kButtonRows, so they must follow when rows are added, removed or
// reordered.
constexpr int kSmoothButton = 2;
constexpr int kLineButton = 3;

constexpr const char* kTooManyPoints = "Cannot add more points to the graph.";

int toolbarHeight() {
    return static_cast<int>(52 * g_dpiScale);
}

std::string valueText(double value, bool twoDecimals) {
    char text[64];
    if (twoDecimals)
        std::snprintf(text, sizeof text, "%2.2f", value);
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

} // namespace

CPaneGraph::CPaneGraph() {
    mapHandler<WM_CREATE>(&CPaneGraph::OnCreate);
    mapHandler<WM_SIZE>(&CPaneGraph::OnSize);
    mapHandler<WM_PAINT>(&CPaneGraph::OnPaint);
    mapHandler<WM_GETMINMAXINFO>(&CPaneGraph::OnGetMinMaxInfo);
    mapHandler<WM_MOUSEMOVE>(&CPaneGraph::OnMouseMove);
    mapHandler<WM_LBUTTONDOWN>(&CPaneGraph::OnLButtonDown);
    mapHandler<WM_LBUTTONUP>(&CPaneGraph::OnLButtonUp);
    mapHandler<WM_MOUSELEAVE>(&CPaneGraph::OnMouseLeave);
    mapHandler<WM_SETCURSOR>(&CPaneGraph::OnSetCursor);
    mapHandler<WM_VSCROLL>(&CPaneGraph::OnVScroll);
    // A Paste before the first Copy then gives a flat curve at half level.
    m_clipboard.setConstant(0.5);
    mapNotify(kGraphDroplistId, CBN_SELCHANGE, [this] {
        selectionChanged();
        Invalidate(FALSE);
    });
    // The range also takes in numbers between the two ends that have no button; runCommand changes
    // nothing for those.
    mapCommandRange(kGraphSetId, kGraphHelpId, [this](UINT id) {
        if (document())
            runCommand(static_cast<int>(id));
    });
}

CPaneGraph::~CPaneGraph() = default;

int CPaneGraph::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CAppPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    createToolbar();
    createUiFont(m_textFont, kUiFontSize, false);
    createUiFont(m_scaleFont, kUiFontSize - 2, false);
    createUiFont(m_legendFont, kUiFontSize, false);
    m_lineHeight = static_cast<int>(g_dpiScale * kUiFontSize * 1.25);
    m_margin = scaledPixels(5);
    m_handCursor = loadProgramCursor(IDC_POINTING_HAND);
    m_arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    m_cursor = m_arrowCursor;
    m_dragging = false;
    m_hoverPoint = -1;
    m_selectedPoint = 0;
    m_clipboard.setConstant(0.5);
    m_fixedCount = 3;
    return 0;
}

// Places the buttons from left to right by advancing x. With a button width of 42 and a list width
// of 200, Clear starts at 44, the list at 106 and Smooth at 326; Line steps back by 44 to 326 as
// well, and Flat follows at 370.
void CPaneGraph::createToolbar() {
    const int width = scaledPixels(42);
    const int height = static_cast<int>(52 * g_dpiScale - 1);
    const CColorPair background(CColor(70), CColor(40));
    const std::string icons = getUiFolder() + "/icons/";
    int x = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonRow& row = kButtonRows[i];
        if (static_cast<int>(i) == kLineButton)
            x -= width + 2;
        const CRect rect(x, 0, x + width, height);
        m_buttons[i].create(icons + row.icon + ".svg", row.label, rect, 24, this, row.id,
                            background);
        x += width + 2;
        if (row.id == kGraphClearId) {
            x += 18;
            const int listWidth = scaledPixels(200);
            const int listHeight = height / 2;
            const int top = (height - listHeight) / 2 - 1;
            m_droplist.create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST |
                                  CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                              CRect(x, top, x + listWidth, top + listHeight), this,
                              kGraphDroplistId);
            x += listWidth + 20;
        }
    }
    // Smooth and Line overlap, so one of them has to be hidden from the start; showSmoothButton
    // swaps them later.
    m_buttons[kLineButton].ShowWindow(SW_HIDE);
    // The empty rectangle is only a start; updateLayout gives the slider its place once there is a
    // document.
    m_slider.Create(WS_CHILD | WS_VISIBLE | TBS_VERT | TBS_BOTH | TBS_NOTICKS, CRect(), this,
                    kGraphSliderId);
    m_slider.SetRange(0, 100);
}

void CPaneGraph::invalidateButtons() {
    for (CUiControlButtonIcon& button : m_buttons)
        if (button.m_hWnd)
            button.Invalidate(FALSE);
}

// Lanes.

void CPaneGraph::setDocument(CSessionDocument* document) {
    CAppPane::setDocument(document);
    m_curve = &session().masterCurve;
    reset();
}

// Replaces m_lanes but only appends to the drop list, so callers empty the list first. Both must
// keep the same order, since a list index is used directly as an index into m_lanes. The number of
// lanes set here has to match m_fixedCount.
void CPaneGraph::addSessionLanes() {
    COrvenDoc& doc = session();
    m_lanes = {
        {1, &doc.masterCurve, "Session Volume", 0, 200, "%", false, 0, 1},
        {1, &doc.brainwaveCurve, "Brainwave Entrainment", 0.1, 100, "Hz", true, 0, 1},
        {1, &doc.bilateralCurve, "Bilateral Sound", 1, 1200, "CPM", false, 0, 1},
    };
    for (const CGraphInfo& lane : m_lanes)
        m_droplist.AddString(lane.name + " (" + lane.unit + ")");
}

// Unlike setGraphs, this also drops the reference, whose graph pointer could belong to the
// previous document.
void CPaneGraph::reset() {
    m_droplist.ResetContent();
    addSessionLanes();
    m_droplist.setCurSel(0);
    selectionChanged();
    clearReference();
}

void CPaneGraph::setGraphs(const std::vector<CGraphInfo>& lanes, int select) {
    m_droplist.ResetContent();
    addSessionLanes();
    for (const CGraphInfo& lane : lanes) {
        m_lanes.push_back(lane);
        m_droplist.AddString("-- " + lane.name);
    }
    // With three session lanes, select 1 gives index 4. With -1 the first added lane is taken,
    // index 3, or the session volume at 0 when lanes is empty.
    const int index = select != -1 ? m_fixedCount + select : lanes.empty() ? 0 : m_fixedCount;
    m_droplist.setCurSel(index);
    selectionChanged();
    Invalidate(FALSE);
}

// The lane and curve must be set before the slider, the buttons and the curve rectangle, which are
// all worked out from them. With no valid selection the former lane stays current.
void CPaneGraph::selectionChanged() {
    const int index = m_droplist.GetCurSel();
    if (index < 0 || index >= static_cast<int>(m_lanes.size()))
        return;
    m_lane = m_lanes[index];
    m_curve = m_lane.graph;
    updateSlider();
    showSmoothButton(m_curve && m_curve->isSmooth());
    updateCurveRect();
    m_selectedPoint = 0;
}

// Only lanes of kind 0 follow a segment; the session lanes have kind 1 and keep their span of 0 to
// 1.
void CPaneGraph::showSegment(const CSegment* segment) {
    if (!segment || m_lane.kind != 0)
        return;
    m_lane.start = segment->start;
    m_lane.end = segment->end;
    updateCurveRect();
}

bool CPaneGraph::isReferenceListed() const {
    if (m_droplist.GetCount() < m_fixedCount || !m_reference.graph)
        return false;
    // Compares graph addresses, not names, so two lanes with the same name are still told apart.
    return std::any_of(m_lanes.begin(), m_lanes.end(),
                       [&](const CGraphInfo& lane) { return lane.graph == m_reference.graph; });
}

void CPaneGraph::clearReference() {
    m_reference.graph = nullptr;
    m_referenceSegment = nullptr;
    Invalidate(FALSE);
}

// The lane is copied, but its graph pointer still refers to the live curve, so later edits of that
// curve also change the reference.
void CPaneGraph::setReference() {
    CWnd* view = GetParent();
    CSegment* segment =
        view ? platform::window::sendQuery<CSegment*>(*view, UWM_GET_SELECTED_SEGMENT) : nullptr;
    m_reference = m_lane;
    m_referenceSegment = segment;
    // A session lane takes its list text, which includes the unit, such as "Session Volume (%)". A
    // segment lane keeps its plain name without the leading dashes.
    if (m_reference.kind != 0)
        m_droplist.GetLBText(m_droplist.GetCurSel(), m_reference.name);
    Invalidate(FALSE);
}

// Layout.

void CPaneGraph::updateLayout() {
    CAppPane::updateLayout();
    if (!document())
        return;
    CRect client;
    GetClientRect(&client);
    m_plotRect = client;
    m_plotRect.top = toolbarHeight();
    int top = m_plotRect.top + m_margin;
    int bottom = m_plotRect.bottom - m_margin;
    // Grid steps are whole pixels, and the remainder is split between top and bottom. For a height
    // of 405 and 10 divisions the step is 40, the remainder 5, and 2 pixels come off each end.
    m_gridStep = (bottom - top) / m_divisions;
    const int rest = ((bottom - top) % m_divisions) / 2;
    top += rest;
    bottom -= rest;
    m_curveRect = CRect(contentRect.left, top, m_plotRect.right, bottom);
    m_legendRect = CRect(leftRect.left, top, contentRect.left, bottom);
    // This replaces only the left and right edges, so top and bottom have to be set before it.
    updateCurveRect();
    if (m_slider.m_hWnd)
        m_slider.MoveWindow(rightRect.left, top, session().rightMargin, bottom - top + 1);
}

void CPaneGraph::OnSize(UINT nType, int cx, int cy) {
    CAppPane::OnSize(nType, cx, cy);
    if (document() && cx != 0 && cy != 0)
        updateLayout();
}

// The present width is reported as the minimum, so tracking cannot make the pane narrower, while
// its height may shrink to the scaled 200.
void CPaneGraph::OnGetMinMaxInfo(MINMAXINFO* info) {
    CRect client;
    GetClientRect(&client);
    info->ptMinTrackSize = CPoint(client.Width(), scaledPixels(200));
}

GraphStrip CPaneGraph::strip() const {
    const COrvenDoc& doc = session();
    return {contentRect.left, contentRect.right, doc.viewStart, doc.viewEnd, doc.zoom};
}

LaneColumns CPaneGraph::laneSpan(const CGraphInfo& lane) const {
    return laneColumns(strip(), lane.start, lane.end);
}

void CPaneGraph::updateCurveRect() {
    if (!document())
        return;
    const LaneColumns visible = visibleLaneColumns(strip(), m_lane.start, m_lane.end);
    m_curveRect.left = visible.start;
    m_curveRect.right = visible.end;
}

// Points are placed by the span of the lane itself, not by the left and right of m_curveRect,
// which come from its visible columns. The result is -1 when there is no curve or no point is near
// enough.
int CPaneGraph::hitPoint(POINT point) const {
    if (!m_curve)
        return -1;
    return hitGraphPoint(m_curve->getPoints(), laneSpan(m_lane), m_curveRect.top,
                         m_curveRect.bottom, point, scaledPixels(10));
}

// Mouse.

void CPaneGraph::setCursorTo(HCURSOR cursor) {
    // The cursor is remembered because OnSetCursor sets it again on each WM_SETCURSOR in the
    // client area.
    m_cursor = cursor;
    SetCursor(cursor);
}

BOOL CPaneGraph::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest != HTCLIENT)
        return CAppPane::OnSetCursor(pWnd, nHitTest, message);
    SetCursor(m_cursor);
    return TRUE;
}

void CPaneGraph::OnLButtonDown(UINT, CPoint point) {
    if (!m_curve || !document())
        return;
    updateCurveRect();
    m_hoverPoint = hitPoint(point);
    // A point can be caught from slightly outside the rectangle, but a new one is added only
    // inside it.
    if (m_hoverPoint == -1 && !m_curveRect.PtInRect(point))
        return;
    // Limited as a drag limits them; a lane of no length takes no point.
    const std::optional<double> x = laneFractionAt(strip(), point.x, m_lane.start, m_lane.end);
    const std::optional<double> y = levelAt(point.y, m_curveRect.top, m_curveRect.bottom);
    if (!x || !y)
        return;
    const double level = std::clamp(*y, 0.0, 1.0);
    if (m_hoverPoint == -1) {
        if (m_curve->getPointCount() > kGraphEditPointLimit) {
            showTooManyPoints();
            return;
        }
        m_curve->insertPoint({*x, level});
        // The index of the new point is found by a hit test at the same place. Should that find
        // none, no drag begins, but the insertion is still finished below.
        m_hoverPoint = hitPoint(point);
    }
    if (m_hoverPoint != -1) {
        // With the capture, moves keep arriving outside the window, which dragging a point off the
        // plot relies on.
        SetCapture();
        m_selectedPoint = m_hoverPoint;
        m_curve->movePoint(m_hoverPoint, *x, level);
        setCursorTo(m_handCursor);
        m_dragging = true;
    }
    finish();
}

// Needs a curve and a valid m_hoverPoint, which OnLButtonDown sets before it starts the drag. The
// index is kept for the whole drag instead of being hit-tested again, so passing close to another
// point does not switch to it.
void CPaneGraph::dragTo(CPoint point) {
    const std::optional<double> x = laneFractionAt(strip(), point.x, m_lane.start, m_lane.end);
    const std::optional<double> y = levelAt(point.y, m_curveRect.top, m_curveRect.bottom);
    if (!x || !y)
        return;
    // The limit lies a tenth of the level range beyond either edge; between the edge and that
    // limit the point just stays at 0 or 1.
    if (*y < -0.1 || *y > 1.1) {
        // Dragged off: an inner point goes, an end point stays; the drag ends either way.
        const int index = m_hoverPoint;
        m_curve->removePoint(index);
        m_hoverPoint = -1;
        m_dragging = false;
        // Selects the point before the removed one: index 3 leaves 2 selected, while 0 and 1 leave
        // 0.
        m_selectedPoint = index >= 2 ? index - 1 : 0;
        setCursorTo(m_arrowCursor);
        if (GetCapture() == this)
            ReleaseCapture();
    } else {
        m_curve->movePoint(m_hoverPoint, *x, std::clamp(*y, 0.0, 1.0));
    }
    finish();
}

void CPaneGraph::OnMouseMove(UINT, CPoint point) {
    if (!document())
        return;
    updateCurveRect();
    // The arrow is the default for each move; the hand replaces it below when a point is under the
    // mouse or being dragged.
    setCursorTo(m_arrowCursor);
    CRect near = m_curveRect;
    near.InflateRect(scaledPixels(5), scaledPixels(5));
    // A drag takes this branch wherever the mouse is, since dragTo must see positions far outside
    // to remove a point.
    if (m_dragging || near.PtInRect(point)) {
        if (m_dragging && m_curve)
            dragTo(point);
        else
            m_hoverPoint = hitPoint(point);
        if (m_hoverPoint != -1)
            setCursorTo(m_handCursor);
        if (m_plotRect.PtInRect(point))
            updateHover();
    } else {
        // -1 stands for no hover position; the parent is repainted too because the position is
        // shared through the session.
        session().hoverPosition = -1.0;
        invalidateParent();
    }
    requestLeaveNotice();
    updateSlider();
    invalidatePlot();
}

// The curve is not touched here: the press and each move have already stored their changes.
void CPaneGraph::OnLButtonUp(UINT, CPoint point) {
    if (document() && m_curveRect.PtInRect(point)) {
        m_hoverPoint = hitPoint(point);
        if (m_hoverPoint != -1)
            setCursorTo(m_handCursor);
    }
    m_dragging = false;
    // Another window may hold the capture by now, and it must not lose it.
    if (GetCapture() == this)
        ReleaseCapture();
}

void CPaneGraph::OnMouseLeave() {
    if (!document())
        return;
    session().hoverPosition = -1.0;
    notifyParent();
    updateSlider();
    invalidatePlot();
}

// The slider and the commands.

void CPaneGraph::updateSlider() {
    // A vertical slider has 0 at the top, so the position is turned round: a peak of 0.75 gives
    // 25, and OnVScroll turns 25 back into 0.75.
    if (m_slider.m_hWnd && m_curve)
        m_slider.SetPos(100 - static_cast<int>(peakLevel(m_curve->getPoints()) * 100));
}

void CPaneGraph::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) {
    // TB_ENDTRACK only closes a movement whose positions have been handled already, so it would
    // scale the curve again for nothing.
    if (pScrollBar != &m_slider || nSBCode == TB_ENDTRACK || !m_curve)
        return;
    scaleCurve(1.0 - m_slider.GetPos() / 100.0);
}

void CPaneGraph::scaleCurve(double level) {
    const std::vector<CDPoint> points = m_curve->getPoints();
    // Scaling to 0 would press all points onto one level and lose the shape, so a curve that is
    // not flat stops at 0.01. A flat one may go to 0.
    if (level == 0.0 && !m_curve->isFlat())
        level = 0.01;
    m_curve->setPoints(scalePoints(points, level));
    finish();
}

void CPaneGraph::showSmoothButton(bool smoothed) {
    // A lane can be selected before the window and its buttons exist.
    if (!m_buttons[kSmoothButton].m_hWnd)
        return;
    m_buttons[kSmoothButton].ShowWindow(smoothed ? SW_HIDE : SW_SHOW);
    m_buttons[kLineButton].ShowWindow(smoothed ? SW_SHOW : SW_HIDE);
}

void CPaneGraph::keepSelectionInRange() {
    const int count = m_curve ? m_curve->getPointCount() : 0;
    // With 4 points a selection of 6 becomes 3; with no curve or no points it becomes 0.
    m_selectedPoint = std::clamp(m_selectedPoint, 0, std::max(count - 1, 0));
}

// The parent is told last, so that it finds the selection, the slider and the modified mark up to
// date.
void CPaneGraph::finish() {
    keepSelectionInRange();
    if (m_curve)
        showSmoothButton(m_curve->isSmooth());
    updateSlider();
    invalidatePlot();
    session().setSessionModified();
    notifyParent();
}

void CPaneGraph::showTooManyPoints() {
    uiMessageBox("Graph", kTooManyPoints, "", exclamation, UiMessageOk);
}

// Help and Clear work without a curve. In the switch, a case that breaks has changed the curve and
// goes on to finish; one that returns either changed nothing or leads to its own finish. A new
// command has to choose accordingly.
void CPaneGraph::runCommand(int id) {
    if (id == kGraphHelpId) {
        std::string topic = "EditingGraphs";
        // SendMessage returns only after the view has handled the message, so the local string
        // outlives its use.
        if (CWnd* view = GetParent())
            view->SendMessage(UWM_SHOW_HELP, platform::window::lentW(&topic), 0);
        return;
    }
    if (id == kGraphClearId) {
        clearReference();
        return;
    }
    if (!m_curve)
        return;
    switch (id) {
    case kGraphSetId:
        setReference();
        return;
    case kGraphFlatId:
        flatten();
        return;
    case kGraphEditId:
        editPointValue();
        return;
    case kGraphSmoothId:
    case kGraphLineId:
        m_curve->setSmooth(id == kGraphSmoothId);
        break;
    case kGraphMoreId:
        morePoints();
        return;
    case kGraphLessId:
        m_curve->setPoints(halvePoints(m_curve->getPoints()));
        break;
    case kGraphCopyId:
        // Copies the points rather than the pointer, so the clipboard survives a change of lane
        // and later edits of the source.
        m_clipboard.copyFrom(*m_curve);
        return;
    case kGraphPasteId:
        m_curve->copyFrom(m_clipboard);
        break;
    case kGraphFlipId:
        m_curve->setPoints(flipPoints(m_curve->getPoints()));
        break;
    case kGraphMirrorId:
        m_curve->setPoints(mirrorPoints(m_curve->getPoints()));
        break;
    default:
        return;
    }
    finish();
}

void CPaneGraph::flatten() {
    // One step: the mixer never hears the curve at 0 between a reset and the level.
    m_curve->setConstant(meanLevel(m_curve->getPoints()));
    // The old index has no meaning once the curve has been replaced by a constant one.
    m_selectedPoint = 0;
    finish();
}

void CPaneGraph::morePoints() {
    const std::vector<CDPoint> points = m_curve->getPoints();
    // The doubled count is checked before anything changes, so a refusal leaves the curve as it
    // was.
    if (2 * static_cast<int>(points.size()) > kGraphEditPointLimit) {
        showTooManyPoints();
        return;
    }
    m_curve->setPoints(doublePoints(points, getRandom01));
    finish();
}

void CPaneGraph::editPointValue() {
    if (!m_curve)
        return;
    keepSelectionInRange();
    CDPoint point;
    m_curve->getPoint(m_selectedPoint, point);
    const double range = m_lane.max - m_lane.min;
    // On the session volume lane, 0 to 200, a level of 0.5 is shown as 100.
    const double old = m_lane.min + range * point.y;
    const std::string shown = valueText(old, m_lane.twoDecimals);
    double value = old;
    bool flattenAll = false;
    // Repeats until the value is in range or the dialog is cancelled, which leaves the curve
    // untouched. Each round starts with the point's original text, not the refused entry.
    for (;;) {
        CDlgGraphEdit dialog;
        dialog.m_pParentWnd = this;
        dialog.twoDecimals = m_lane.twoDecimals;
        dialog.valueText = shown;
        if (dialog.DoModal() != IDOK)
            return;
        flattenAll = dialog.flatten;
        // A text that reads as no finite number keeps the value.
        double read = 0.0;
        // Reading stops after the leading number, so "50 Hz" counts as 50.
        const bool readable =
            std::sscanf(dialog.valueText.c_str(), "%lf", &read) == 1 && std::isfinite(read);
        value = readable ? read : old;
        if (value >= m_lane.min && value <= m_lane.max)
            break;
        uiMessageBox("Graph",
                     "Point value is out of range.\n\nValues should be in the range: " +
                         valueText(m_lane.min, m_lane.twoDecimals) + " - " +
                         valueText(m_lane.max, m_lane.twoDecimals),
                     "", exclamation, UiMessageOk);
    }
    // The reverse of the mapping above: 150 on a lane from 0 to 200 becomes 0.75. A lane without
    // range gives 0 instead of a division by zero.
    const double level = range > 0 ? (value - m_lane.min) / range : 0.0;
    if (flattenAll) {
        // The mean of a constant curve is that constant, so flatten keeps this level and adds the
        // selection reset and finish.
        m_curve->setConstant(level);
        flatten();
        return;
    }
    // Only the level changes; the point keeps its place in time.
    m_curve->setPoint(m_selectedPoint, {point.x, level});
    finish();
}
