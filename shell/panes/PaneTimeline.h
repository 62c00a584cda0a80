#pragma once

#include "shell/panes/AppPane.h"

#include <string>
#include <vector>

// The time ruler above the tracks: ticks and labels of the visible window, the play cursor
// as a marker, the pause position and the hover line. Clicking or dragging sets the cursor.
class CPaneTimeline : public CAppPane {
public:
    CPaneTimeline();

    // The view moves the cursor (selection, keys).
    void setCursor(double fraction);
    // A playback tick: repaints only when something the ruler shows changed since its last
    // paint; while playing nothing on it moves.
    void playbackTick();

    // The labels of ticks 0, 5, ..., 50 for the visible window.
    std::vector<std::string> tickLabels() const;
    static std::string tickLabel(double seconds);
    static std::string markerLabel(double seconds);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);

private:
    bool inStrip(int x) const { return x >= contentRect.left && x <= contentRect.right; }
    // The session fraction under x, kept inside the session.
    double fractionAt(int x) const;
    void moveCursorTo(int x);
    // The ruler with the cursor's time but without the marks on the strip: kept in a bitmap,
    // since the playback refresh repaints the ruler ten times a second while it does not
    // change.
    void paintRuler(CDC& dc, const CRect& client);
    void drawTicks(CDC& dc);
    void drawCursorMarker(CDC& dc);
    void drawPauseLine(CDC& dc);
    void drawHoverLine(CDC& dc);

    CFont m_tickFont;
    CFont m_cursorFont;
    HCURSOR m_cursor = nullptr;
    HCURSOR m_arrow = nullptr;
    HCURSOR m_hand = nullptr;
    bool m_mouseDown = false;

    struct RulerKey {
        int width = 0;
        int height = 0;
        // The strip between the track headers and the right margin.
        int contentLeft = 0;
        int contentRight = 0;
        int scale = 0;
        int length = 0;
        double viewStart = 0;
        double viewEnd = 0;
        bool playing = false;
        std::string marker;
        bool operator==(const RulerKey&) const = default;
    };
    RulerKey rulerKey(const CRect& client) const;
    RulerKey m_rulerKey;
    bool m_rulerValid = false;

    // Everything a paint draws from.
    struct Shown {
        RulerKey ruler;
        CRect content;
        double cursor = 0;
        double hover = 0;
        double pause = 0;
        bool paused = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    Shown m_shown;
    bool m_painted = false;
    CBitmap m_rulerBitmap;
    CDC m_rulerDc;
};
