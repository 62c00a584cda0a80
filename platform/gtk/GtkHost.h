#pragma once

#include "platform/window/Host.h"

#include <atomic>
#include <map>
#include <memory>

typedef struct _GtkWidget GtkWidget;

namespace platform::gtk {

// The GTK 3 host on the X11 backend: one GtkWindow per top-level window, holding a
// GtkOverlay with the drawing area that the window layer paints, so that embedded native
// widgets can sit above it.
class GtkHost : public platform::window::Host {
public:
    // Opens the display (X11 only) and installs the host and the desktop services.
    // Check ok() before use: without a display there is no host.
    GtkHost();
    ~GtkHost() override;
    GtkHost(const GtkHost&) = delete;
    GtkHost& operator=(const GtkHost&) = delete;
    bool ok() const { return m_ok; }
    int exitCode() const { return m_exitCode; }

    // Where embedded widgets go, and the native window (for tools that address it).
    GtkWidget* overlayOf(HWND top) const;
    GtkWidget* windowOf(HWND top) const;
    unsigned long xidOf(HWND top) const;

    void createNative(HWND top, const CRect& screenRect, DWORD style, DWORD exStyle,
                      HWND owner) override;
    void destroyNative(HWND top) override;
    void showNative(HWND top, bool show, bool activate) override;
    void moveNative(HWND top, const CRect& screenRect) override;
    void setNativeTitle(HWND top, const std::string& title) override;
    void setNativeIcon(HWND top, const std::string& picturePath) override;
    void setNativeEnabled(HWND top, bool enabled) override;
    void activateNative(HWND top) override;
    void invalidateNative(HWND top, const CRect& clientRect) override;
    void updateNative(HWND top) override;
    void setCursor(HWND top, HCURSOR cursor) override;
    void grabPointer(HWND top, bool grab) override;
    CPoint cursorPos() override;
    void runLoop(const std::function<bool()>& keepRunning) override;
    void pumpPending() override;
    void wakeForPosts() override;
    void wakeForTimer(std::int64_t dueMs) override;
    void quit(int exitCode) override;

    struct Native;

private:
    bool m_ok = false;
    bool m_quit = false;
    int m_exitCode = 0;
    std::atomic<bool> m_wakeQueued{false};
    unsigned m_timerSource = 0;
    std::map<HWND, std::unique_ptr<Native>> m_natives;
};

} // namespace platform::gtk
