#include "shell/SplashWindow.h"

#include "core/base/Folders.h"
#include "platform/window/Services.h"

// Paints the picture over the whole window.
class CSplashWindow::CPictureWnd : public CWnd {
public:
    explicit CPictureWnd(const CImage& picture) : m_picture(picture) {
        mapHandler<WM_PAINT>(&CPictureWnd::OnPaint);
        mapHandler<WM_ERASEBKGND>(&CPictureWnd::OnEraseBkgnd);
    }

protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        m_picture.Draw(dc, 0, 0, client.Width(), client.Height());
    }
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

private:
    const CImage& m_picture;
};

CSplashWindow::CSplashWindow() = default;

CSplashWindow::~CSplashWindow() {
    hide();
}

HWND CSplashWindow::window() const {
    return m_window ? m_window->m_hWnd : nullptr;
}

bool CSplashWindow::show(CWnd* owner) {
    if (m_window)
        return true;
    const CRect monitor = platform::window::primaryMonitor().bounds;
    auto picture = std::make_unique<CImage>();
    if (picture->Load(getInstallPath() + "/UI/splash.png") != 0 || picture->GetWidth() <= 0)
        return false;
    const double scale =
        static_cast<double>(monitor.Width() / 4) / static_cast<double>(picture->GetWidth());
    const int width = static_cast<int>(picture->GetWidth() * scale);
    const int height = static_cast<int>(picture->GetHeight() * scale);
    const int x = (monitor.Width() - width) / 2 + monitor.left;
    const int y = (monitor.Height() - height) / 2 + monitor.top;
    m_picture = std::move(picture);
    m_window = std::make_unique<CPictureWnd>(*m_picture);
    if (!m_window->CreateEx(WS_EX_LAYERED, nullptr, nullptr, WS_POPUP,
                            CRect(x, y, x + width, y + height), owner, 0)) {
        m_window.reset();
        m_picture.reset();
        return false;
    }
    m_window->ShowWindow(SW_SHOW);
    m_window->UpdateWindow();
    return true;
}

void CSplashWindow::hide() {
    if (m_window) {
        if (m_window->m_hWnd)
            m_window->DestroyWindow();
        m_window.reset();
    }
    m_picture.reset();
}
