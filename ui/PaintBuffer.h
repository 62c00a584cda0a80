#pragma once

#include "platform/window/Dc.h"
#include "platform/window/WinTypes.h"

class CWnd;

// A window's paint that is shown in one go, so a repaint never shows half-drawn. The hosts
// paint every window of a top-level window into one off-screen buffer and show it whole,
// so the paint context itself serves as the memory bitmap; the state is restored after.
class CPaintBuffer {
public:
    explicit CPaintBuffer(CWnd* window);
    ~CPaintBuffer();
    CPaintBuffer(const CPaintBuffer&) = delete;
    CPaintBuffer& operator=(const CPaintBuffer&) = delete;

    CDC& dc() { return m_paint; }
    const CRect& client() const { return m_client; }

private:
    CPaintDC m_paint;
    int m_saved = 0;
    CRect m_client;
};
