#include "ui/PaintBuffer.h"

#include "platform/window/Wnd.h"

CPaintBuffer::CPaintBuffer(CWnd* window) : m_paint(window) {
    window->GetClientRect(&m_client);
    m_memory.CreateCompatibleDC(&m_paint);
    m_bitmap.CreateCompatibleBitmap(&m_paint, m_client.Width(), m_client.Height());
    m_oldBitmap = m_memory.SelectObject(&m_bitmap);
    m_saved = m_memory.SaveDC();
}

CPaintBuffer::~CPaintBuffer() {
    m_memory.RestoreDC(m_saved);
    m_paint.BitBlt(0, 0, m_client.Width(), m_client.Height(), &m_memory, 0, 0, SRCCOPY);
    m_memory.SelectObject(m_oldBitmap);
}
