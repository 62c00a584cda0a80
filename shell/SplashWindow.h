#pragma once

#include "platform/window/Dc.h"
#include "platform/window/Wnd.h"

#include <memory>

// The start-up picture, a quarter of the primary monitor's width, centred on it.
class CSplashWindow {
public:
    CSplashWindow();
    ~CSplashWindow();
    CSplashWindow(const CSplashWindow&) = delete;
    CSplashWindow& operator=(const CSplashWindow&) = delete;

    // True when the splash is visible after the call; a second call keeps the one window.
    bool show(CWnd* owner);
    void hide();
    bool isShown() const { return m_window != nullptr; }
    HWND window() const;

private:
    class CPictureWnd;
    std::unique_ptr<CPictureWnd> m_window;
    std::unique_ptr<CImage> m_picture;
};
