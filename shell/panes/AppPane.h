#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"

#include <vector>

class CAudioMixer;
class COrvenDoc;
class CSessionDocument;

// The base of every region of the main window. It splits the client area into the three
// strips that line up across the time panes (track headers, the visible time window, the
// tracks' scroll bar) from the document's margins, and sends what panes share to the view.
// Panes never talk to each other: they change the document's view state and tell the view.
class CAppPane : public CWnd {
public:
    CAppPane();

    // Set once, right after creation; every drawing and mouse path relies on it.
    void setDocument(CSessionDocument* document) { m_document = document; }
    CSessionDocument* document() const { return m_document; }
    COrvenDoc& session() const;
    CAudioMixer& mixer() const;

    // Recomputes the strips from the client rectangle and repaints; not before the document.
    void updateLayout();
    CPoint getCursorPos() const;
    // The hover as a fraction of the session; -1 when the mouse is over no time strip.
    double getHoverPosition() const;
    // A session fraction as a fraction of the visible window, unclamped; -1 stays -1.
    double sessionToVisible(double x) const;
    // Where value lies in [low, high] as 0..1; -1 outside, for -1 and for an empty range.
    static double fractionInRange(double value, double low, double high);
    // Takes the hover from the mouse and tells the view.
    void updateHover();
    // Tells the view that the hover changed, after the pane set it itself.
    void notifyParent();
    void invalidateParent();
    // Asks for WM_MOUSELEAVE when the mouse leaves the pane.
    void requestLeaveNotice();
    // The playing position while playing, else the hover; only while the playhead shows.
    void drawPlayhead(CDC* dc);
    void drawPlayheadAt(CDC* dc, int x);
    // The column drawPlayhead draws now; -1 for none.
    int playheadX() const;
    // What to repaint when the play head's line moves from column shown to column now (-1:
    // no line): each line's column with a pixel either side; nothing when it stays.
    static std::vector<CRect> playheadMoveRects(int shown, int now, int height);
    // The bar's gradient over the client; returns the centred band of two thirds.
    RECT drawBarArea(CDC* dc);
    // A track header's button: 0 mute, 1 solo, 2 colour; anything else does nothing.
    void onTrackHeaderAction(int action, int track);

    CRect leftRect;
    CRect contentRect;
    CRect rightRect;
    CRect barRect;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

private:
    CSessionDocument* m_document = nullptr;
};
