#include "platform/window/WebBrowser.h"

CWebBrowser2::CWebBrowser2() {
    mapHandler<WM_SIZE>(&CWebBrowser2::OnSize);
    mapHandler<WM_MOVE>(&CWebBrowser2::OnMove);
    mapHandler<WM_DESTROY>(&CWebBrowser2::OnDestroy);
    mapHandler<WM_ERASEBKGND>(&CWebBrowser2::OnEraseBkgnd);
}

bool CWebBrowser2::Navigate(const std::string& uri) {
    if (!m_page) {
        auto& webViews = platform::window::services().webViews;
        CRect client;
        GetClientRect(&client);
        if (webViews && m_hWnd)
            m_page = webViews->create(m_hWnd, client);
        if (!m_page)
            return false;
    }
    m_page->load(uri);
    return true;
}

void CWebBrowser2::GoBack() {
    if (m_page && m_page->canGoBack())
        m_page->goBack();
}

void CWebBrowser2::GoForward() {
    if (m_page && m_page->canGoForward())
        m_page->goForward();
}

void CWebBrowser2::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    placePage();
}

void CWebBrowser2::OnMove(int x, int y) {
    CWnd::OnMove(x, y);
    placePage();
}

void CWebBrowser2::OnDestroy() {
    m_page.reset();
    CWnd::OnDestroy();
}

void CWebBrowser2::placePage() {
    if (!m_page)
        return;
    CRect client;
    GetClientRect(&client);
    m_page->move(client);
}
