#include "platform/gtk/GtkWebView.h"

#include "platform/gtk/GtkHost.h"
#include "platform/gtk/GtkKeys.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/Wnd.h"

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <type_traits>

namespace platform::gtk {

namespace {

// The web engine is loaded at the first page, not at start-up: its libraries alone took a
// quarter of a second to load and link.
struct WebKit {
    decltype(&webkit_settings_new) settingsNew = nullptr;
    decltype(&webkit_settings_set_enable_javascript) setEnableJavascript = nullptr;
    decltype(&webkit_settings_set_hardware_acceleration_policy) setAccelerationPolicy = nullptr;
    decltype(&webkit_web_view_new_with_settings) viewNew = nullptr;
    decltype(&webkit_web_view_load_uri) loadUri = nullptr;
    decltype(&webkit_web_view_can_go_back) canGoBack = nullptr;
    decltype(&webkit_web_view_can_go_forward) canGoForward = nullptr;
    decltype(&webkit_web_view_go_back) goBack = nullptr;
    decltype(&webkit_web_view_go_forward) goForward = nullptr;

    // Null when the library or one of its functions is missing.
    static const WebKit* get() {
        static const WebKit* loaded = load();
        return loaded;
    }

private:
    static const WebKit* load() {
        // Kept for the rest of the run, as the engine's own threads expect.
        void* library = dlopen("libwebkit2gtk-4.1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            g_warning("No web engine for the help pages: %s", dlerror());
            return nullptr;
        }
        static WebKit api;
        bool complete = true;
        const auto bind = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            complete = complete && function;
        };
        bind(api.settingsNew, "webkit_settings_new");
        bind(api.setEnableJavascript, "webkit_settings_set_enable_javascript");
        bind(api.setAccelerationPolicy, "webkit_settings_set_hardware_acceleration_policy");
        bind(api.viewNew, "webkit_web_view_new_with_settings");
        bind(api.loadUri, "webkit_web_view_load_uri");
        bind(api.canGoBack, "webkit_web_view_can_go_back");
        bind(api.canGoForward, "webkit_web_view_can_go_forward");
        bind(api.goBack, "webkit_web_view_go_back");
        bind(api.goForward, "webkit_web_view_go_forward");
        return complete ? &api : nullptr;
    }
};

class GtkWebView : public platform::window::WebView {
public:
    GtkWebView(const WebKit& webKit, GtkWidget* overlay, HWND window, const CRect& rect)
        : m_webKit(webKit), m_overlay(GTK_WIDGET(g_object_ref(overlay))), m_window(window) {
        WebKitSettings* settings = m_webKit.settingsNew();
        // The pages are our own static help: no scripts, and drawn without the GPU, which a
        // virtual display or a remote session may lack.
        m_webKit.setEnableJavascript(settings, FALSE);
        m_webKit.setAccelerationPolicy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        m_view = GTK_WIDGET(g_object_ref_sink(m_webKit.viewNew(settings)));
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

    void load(const std::string& uri) override { m_webKit.loadUri(page(), uri.c_str()); }
    bool canGoBack() override { return m_webKit.canGoBack(page()); }
    bool canGoForward() override { return m_webKit.canGoForward(page()); }
    void goBack() override { m_webKit.goBack(page()); }
    void goForward() override { m_webKit.goForward(page()); }
    void move(const CRect& rect) override {
        place(rect);
        gtk_widget_queue_resize(m_view);
    }

private:
    // The type's own cast would need the library at link time.
    WebKitWebView* page() const { return reinterpret_cast<WebKitWebView*>(m_view); }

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

    const WebKit& m_webKit;
    GtkWidget* m_overlay;
    GtkWidget* m_view = nullptr;
    HWND m_window;
    CRect m_rect;
};

} // namespace

std::unique_ptr<platform::window::WebView> GtkWebViews::create(HWND window, const CRect& rect) {
    GtkWidget* overlay = m_host.overlayOf(platform::window::topLevelOf(window));
    const WebKit* webKit = overlay ? WebKit::get() : nullptr;
    if (!webKit)
        return nullptr;
    return std::make_unique<GtkWebView>(*webKit, overlay, window, rect);
}

} // namespace platform::gtk
