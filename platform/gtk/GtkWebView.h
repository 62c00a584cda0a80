#pragma once

#include "platform/window/Services.h"

namespace platform::gtk {

class GtkHost;

// Web pages as WebKitGTK views in the overlay of their window's top level.
class GtkWebViews : public platform::window::WebViews {
public:
    explicit GtkWebViews(GtkHost& host) : m_host(host) {}
    std::unique_ptr<platform::window::WebView> create(HWND window, const CRect& rect) override;

private:
    GtkHost& m_host;
};

} // namespace platform::gtk
