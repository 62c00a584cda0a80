/*
 * Turns window messages into short text entries such as "p:down(5,7)", so a test can compare a
 * whole sequence of events at once. The constructor maps each message to a handler, and the
 * handlers add their entry through note, which puts the window's name in front. Because several
 * windows can write to the same log, it also shows the order of events between them. Three public
 * switches add mouse tracking and capture to the plain logging.
 */
#pragma once

// A window that writes every input-related message it gets into a shared log.

#include "platform/window/Wnd.h"

#include <string>
#include <vector>

namespace probe {

using Log = std::vector<std::string>;

class Probe : public CWnd {
public:
    // The log is held by reference, so it has to outlive the window.
    Probe(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {
        mapHandler<WM_LBUTTONDOWN>(&Probe::OnLButtonDown);
        mapHandler<WM_LBUTTONUP>(&Probe::OnLButtonUp);
        mapHandler<WM_LBUTTONDBLCLK>(&Probe::OnLButtonDblClk);
        mapHandler<WM_RBUTTONDOWN>(&Probe::OnRButtonDown);
        mapHandler<WM_MOUSEMOVE>(&Probe::OnMouseMove);
        mapHandler<WM_MOUSELEAVE>(&Probe::OnMouseLeave);
        mapHandler<WM_MOUSEHOVER>(&Probe::OnMouseHover);
        mapHandler<WM_MOUSEWHEEL>(&Probe::OnMouseWheel);
        mapHandler<WM_KEYDOWN>(&Probe::OnKeyDown);
        mapHandler<WM_CHAR>(&Probe::OnChar);
        mapHandler<WM_SETFOCUS>(&Probe::OnSetFocus);
        mapHandler<WM_KILLFOCUS>(&Probe::OnKillFocus);
        mapHandler<WM_TIMER>(&Probe::OnTimer);
    }

    BOOL createChild(CWnd* parent, const CRect& rect, int id = 0, DWORD extraStyle = 0) {
        // The name doubles as the window text, which is what the focus entries of other probes
        // print.
        return Create(nullptr, m_name.c_str(), WS_CHILD | WS_VISIBLE | extraStyle, rect, parent,
                      static_cast<UINT>(id));
    }
    BOOL createTop(const CRect& screenRect, CWnd* owner = nullptr) {
        return Create(nullptr, m_name.c_str(), WS_POPUP | WS_VISIBLE, screenRect, owner, 0);
    }
    // Asks for the leave (and hover) notification on every move.
    bool trackLeave = false;
    bool trackHover = false;
    // Takes the mouse capture on left button down and gives it up on button up.
    bool captureOnDown = false;

protected:
    void note(const std::string& what) { m_log.push_back(m_name + ":" + what); }
    static std::string at(CPoint p) {
        return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    void OnLButtonDown(UINT, CPoint p) {
        note("down" + at(p));
        if (captureOnDown)
            SetCapture();
    }
    void OnLButtonUp(UINT, CPoint p) {
        note("up" + at(p));
        // The capture may have gone to another window since the button went down, and releasing it
        // then would take it from that window.
        if (captureOnDown && GetCapture() == this)
            ReleaseCapture();
    }
    void OnLButtonDblClk(UINT, CPoint p) { note("dblclk" + at(p)); }
    void OnRButtonDown(UINT, CPoint p) { note("rdown" + at(p)); }
    void OnMouseMove(UINT, CPoint p) {
        note("move" + at(p));
        if (trackLeave || trackHover) {
            // A tracking request is used up once its notification has come, so it is made anew on
            // each move. The hover time is in milliseconds.
            TRACKMOUSEEVENT track;
            track.dwFlags = (trackLeave ? TME_LEAVE : 0) | (trackHover ? TME_HOVER : 0);
            track.hwndTrack = m_hWnd;
            track.dwHoverTime = 100;
            TrackMouseEvent(&track);
        }
    }
    void OnMouseLeave() { note("leave"); }
    void OnMouseHover(UINT, CPoint p) { note("hover" + at(p)); }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint) {
        // A step back with the control key held reads "wheel-120+ctrl".
        note("wheel" + std::to_string(delta) + ((flags & MK_CONTROL) ? "+ctrl" : ""));
        return TRUE;
    }
    void OnKeyDown(UINT key, UINT, UINT) { note("key" + std::to_string(key)); }
    void OnChar(UINT ch, UINT, UINT) { note("char" + std::to_string(ch)); }
    void OnSetFocus(CWnd* old) {
        // The window losing the focus may be null, for instance when nothing had it before; the
        // entry then ends in "none".
        note(std::string("setfocus<") + (old ? old->GetWindowTextString() : "none"));
    }
    void OnKillFocus(CWnd* next) {
        note(std::string("killfocus>") + (next ? next->GetWindowTextString() : "none"));
    }
    void OnTimer(UINT_PTR id) { note("timer" + std::to_string(id)); }

private:
    std::string m_name;
    Log& m_log;
};

} // namespace probe
