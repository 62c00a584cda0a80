#include "platform/gtk/GtkWebView.h"

#include "platform/gtk/GtkHost.h"
#include "platform/gtk/GtkKeys.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/Wnd.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace platform::gtk {

namespace {

class GtkWebView : public platform::window::WebView {
public:
    GtkWebView(GtkWidget* overlay, HWND window, const CRect& rect)
        : m_overlay(GTK_WIDGET(g_object_ref(overlay))), m_window(window) {
        WebKitSettings* settings = webkit_settings_new();
        // The pages are our own static help: no scripts, and drawn without the GPU, which a
        // virtual display or a remote session may lack.
        webkit_settings_set_enable_javascript(settings, FALSE);
        webkit_settings_set_hardware_acceleration_policy(settings,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        m_view = GTK_WIDGET(g_object_ref_sink(webkit_web_view_new_with_settings(settings)));
        g_object_unref(settings);
        g_signal_connect(m_view, "key-press-event", G_CALLBACK(onKey), this);
        g_signal_connect(m_view, "key-release-event", G_CALLBACK(onKey), this);
        g_signal_connect(m_overlay, "get-child-position", G_CALLBACK(onChildPosition), this);
        place(rect);
        gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_view);
        gtk_widget_show(m_view);
    }

    ~GtkWebView() override {
        g_signal_handlers_disconnect_by_data(m_overlay, this);
        g_signal_handlers_disconnect_by_data(m_view, this);
        // The top level may be gone already; destroying twice is harmless while we hold it.
        gtk_widget_destroy(m_view);
        g_object_unref(m_view);
        g_object_unref(m_overlay);
    }

    void load(const std::string& uri) override {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), uri.c_str());
    }
    bool canGoBack() override { return webkit_web_view_can_go_back(WEBKIT_WEB_VIEW(m_view)); }
    bool canGoForward() override { return webkit_web_view_can_go_forward(WEBKIT_WEB_VIEW(m_view)); }
    void goBack() override { webkit_web_view_go_back(WEBKIT_WEB_VIEW(m_view)); }
    void goForward() override { webkit_web_view_go_forward(WEBKIT_WEB_VIEW(m_view)); }
    void move(const CRect& rect) override {
        place(rect);
        gtk_widget_queue_resize(m_view);
    }

private:
    void place(const CRect& rect) {
        m_rect = rect;
        m_rect.OffsetRect(platform::window::windowRectInTopLevel(m_window).TopLeft());
    }

    static gboolean onChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation,
                                    gpointer data) {
        auto* self = static_cast<GtkWebView*>(data);
        if (child != self->m_view)
            return FALSE;
        allocation->x = self->m_rect.left;
        allocation->y = self->m_rect.top;
        allocation->width = std::max(self->m_rect.Width(), 1);
        allocation->height = std::max(self->m_rect.Height(), 1);
        return TRUE;
    }

    // Runs before the page sees the key: the window layer may take it (shortcuts).
    static gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer data) {
        auto* self = static_cast<GtkWebView*>(data);
        const KeyInput input = keyInputOf(event);
        return input.key && platform::window::inputKeyPreview(self->m_window, input.key, input.down,
                                                              input.state);
    }

    GtkWidget* m_overlay;
    GtkWidget* m_view = nullptr;
    HWND m_window;
    CRect m_rect;
};

} // namespace

std::unique_ptr<platform::window::WebView> GtkWebViews::create(HWND window, const CRect& rect) {
    GtkWidget* overlay = m_host.overlayOf(platform::window::topLevelOf(window));
    if (!overlay)
        return nullptr;
    return std::make_unique<GtkWebView>(overlay, window, rect);
}

} // namespace platform::gtk
