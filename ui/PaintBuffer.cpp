#include "ui/PaintBuffer.h"

#include "platform/window/Wnd.h"

CPaintBuffer::CPaintBuffer(CWnd* window) : m_paint(window) {
    window->GetClientRect(&m_client);
    m_saved = m_paint.SaveDC();
}

CPaintBuffer::~CPaintBuffer() {
    m_paint.RestoreDC(m_saved);
}
