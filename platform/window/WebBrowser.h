#pragma once

#include "platform/window/Services.h"
#include "platform/window/Wnd.h"

#include <memory>
#include <string>

// The framework's web browser control: a child window that a web page covers. The page is
// made at the first navigation and follows the window's size and place; keys pressed in the
// page go through this window's PreTranslateMessage walk first.
class CWebBrowser2 : public CWnd {
public:
    CWebBrowser2();
    // False when there is no web engine to show the page.
    bool Navigate(const std::string& uri);
    // Nothing happens when there is no page to go to.
    void GoBack();
    void GoForward();
    platform::window::WebView* page() const { return m_page.get(); }

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnDestroy();
    // The page covers the whole window.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

private:
    void placePage();

    std::unique_ptr<platform::window::WebView> m_page;
};
