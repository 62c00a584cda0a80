#include "shell/panes/AppPane.h"

#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "shell/document/SessionDocument.h"
#include "ui/Drawing.h"
#include "ui/UiMessages.h"

#include <cmath>

CAppPane::CAppPane() {
    mapHandler<WM_CREATE>(&CAppPane::OnCreate);
    mapHandler<WM_ERASEBKGND>(&CAppPane::OnEraseBkgnd);
}

COrvenDoc& CAppPane::session() const {
    return m_document->session;
}

CAudioMixer& CAppPane::mixer() const {
    return m_document->mixer;
}

BOOL CAppPane::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

int CAppPane::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_document = nullptr;
    return 0;
}

void CAppPane::updateLayout() {
    if (!m_document)
        return;
    CRect client;
    GetClientRect(&client);
    const COrvenDoc& doc = session();
    leftRect = client;
    leftRect.right = doc.headerWidth;
    contentRect = client;
    contentRect.left = doc.headerWidth;
    contentRect.right = client.right - doc.rightMargin;
    rightRect = client;
    rightRect.left = client.right - doc.rightMargin;
    Invalidate(FALSE);
}

CPoint CAppPane::getCursorPos() const {
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    return point;
}

double CAppPane::getHoverPosition() const {
    const COrvenDoc& doc = session();
    if (doc.hoverPosition == -1.0)
        return -1.0;
    return doc.viewStart + doc.hoverPosition * (doc.viewEnd - doc.viewStart);
}

double CAppPane::sessionToVisible(double x) const {
    if (x == -1.0)
        return -1.0;
    const COrvenDoc& doc = session();
    return (x - doc.viewStart) / (doc.viewEnd - doc.viewStart);
}

double CAppPane::fractionInRange(double value, double low, double high) {
    if (value == -1.0 || high <= low || value < low || value > high)
        return -1.0;
    return (value - low) / (high - low);
}

void CAppPane::updateHover() {
    COrvenDoc& doc = session();
    doc.hoverPosition = -1.0;
    const int x = getCursorPos().x;
    // A strip of one column has no span to divide by.
    const int span = contentRect.right - contentRect.left - 1;
    if (span > 0 && x >= contentRect.left && x <= contentRect.right)
        doc.hoverPosition = static_cast<double>(x - contentRect.left) / span;
    notifyParent();
}

void CAppPane::notifyParent() {
    if (CWnd* parent = GetParent())
        parent->SendMessage(UWM_HOVER_CHANGED, 0, 0);
}

void CAppPane::invalidateParent() {
    if (CWnd* parent = GetParent())
        parent->Invalidate(FALSE);
}

void CAppPane::requestLeaveNotice() {
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    TrackMouseEvent(&track);
}

int CAppPane::playheadX() const {
    const COrvenDoc& doc = session();
    if (!doc.showPlayhead)
        return -1;
    const int left = contentRect.left;
    const int width = contentRect.right - contentRect.left;
    if (doc.isPlaying) {
        if (doc.length <= 0)
            return -1;
        const double p = mixer().getPlaybackPosition() / doc.length;
        if (p >= doc.viewStart && p <= doc.viewEnd)
            return left + static_cast<int>(std::floor(width * (p - doc.viewStart) * doc.zoom));
    } else if (doc.hoverPosition != -1.0) {
        return left + static_cast<int>(std::floor(width * doc.hoverPosition));
    }
    return -1;
}

std::vector<CRect> CAppPane::playheadMoveRects(int shown, int now, int height) {
    std::vector<CRect> rects;
    if (shown == now)
        return rects;
    for (const int x : {shown, now}) {
        if (x != -1)
            rects.emplace_back(x - 1, 0, x + 2, height);
    }
    return rects;
}

void CAppPane::drawPlayhead(CDC* dc) {
    drawPlayheadAt(dc, playheadX());
}

void CAppPane::drawPlayheadAt(CDC* dc, int x) {
    if (x != -1)
        drawLine(dc, CPoint(x, 0), CPoint(x, contentRect.bottom), RGB(180, 180, 180), 1);
}

RECT CAppPane::drawBarArea(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    drawBox(dc, client, CColor(0), CColorPair(CColor(70), CColor(40)), 0, 0, 1.0);
    const int height = client.Height();
    const int band = (2 * height) / 3;
    const int gap = (height - band) / 2;
    barRect = CRect(0, gap, client.right, gap + band);
    return barRect;
}

void CAppPane::onTrackHeaderAction(int action, int track) {
    CWnd* parent = GetParent();
    switch (action) {
    case 0:
    case 1: {
        CTrack& row = session().tracks.getTrack(track);
        if (action == 0)
            row.mute = !row.mute;
        else
            row.solo = !row.solo;
        if (parent)
            parent->SendMessage(UWM_TRACK_FLAGS_CHANGED, 0, 0);
        break;
    }
    case 2:
        if (parent)
            parent->SendMessage(UWM_TRACK_COLOR, static_cast<WPARAM>(track), 0);
        break;
    default:
        break;
    }
}
