#pragma once

#include "platform/window/Dc.h"
#include "platform/window/WinTypes.h"

class CWnd;

// A window's paint into a memory bitmap of its client size, copied to the window in one
// go when the buffer ends, so a repaint never shows half-drawn.
class CPaintBuffer {
public:
    explicit CPaintBuffer(CWnd* window);
    ~CPaintBuffer();
    CPaintBuffer(const CPaintBuffer&) = delete;
    CPaintBuffer& operator=(const CPaintBuffer&) = delete;

    CDC& dc() { return m_memory; }
    const CRect& client() const { return m_client; }

private:
    CPaintDC m_paint;
    CDC m_memory;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    int m_saved = 0;
    CRect m_client;
};
