#include "platform/gtk/GtkHost.h"

#include "platform/gtk/GtkKeys.h"
#include "platform/gtk/GtkServices.h"
#include "platform/gtk/GtkWebView.h"
#include "platform/window/Cursor.h"
#include "platform/window/Dialog.h"
#include "platform/window/FontConfig.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/Wnd.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>

namespace platform::gtk {

using namespace platform::window;

struct GtkHost::Native {
    GtkHost* host = nullptr;
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* overlay = nullptr;
    GtkWidget* area = nullptr;
    GtkIMContext* im = nullptr;
    std::string* keyText = nullptr; // collects what the input method commits during a key
    double scrollRemainder = 0;
    bool grabbed = false;
};

namespace {

CPoint pointOf(double x, double y) {
    return CPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    paintTopLevel(native->hwnd, cr,
                  CRect(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
                        static_cast<int>(std::ceil(x2)), static_cast<int>(std::ceil(y2))));
    return TRUE;
}

gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    inputMouseMove(native->hwnd, pointOf(event->x, event->y), inputStateOf(event->state));
    return TRUE;
}

gboolean onButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    // The layer finds double clicks itself, in the framework's order.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
        return TRUE;
    if (event->type == GDK_BUTTON_PRESS)
        gtk_widget_grab_focus(widget);
    MouseButton button = MouseButton::left;
    if (event->button == 3)
        button = MouseButton::right;
    else if (event->button == 2)
        button = MouseButton::middle;
    else if (event->button != 1)
        return TRUE;
    // A release that came before a grab taken on the press (a drop list's popup) reaches the
    // grabbing window with the coordinates of the one pressed in: from the screen instead.
    int left = 0, top = 0;
    if (GdkWindow* own = gtk_widget_get_window(native->area))
        gdk_window_get_origin(own, &left, &top);
    inputMouseButton(native->hwnd, pointOf(event->x_root - left, event->y_root - top), button,
                     event->type == GDK_BUTTON_PRESS, inputStateOf(event->state));
    return TRUE;
}

gboolean onScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    int delta = 0;
    switch (event->direction) {
    case GDK_SCROLL_UP:
        delta = WHEEL_DELTA;
        break;
    case GDK_SCROLL_DOWN:
        delta = -WHEEL_DELTA;
        break;
    case GDK_SCROLL_SMOOTH: {
        // Smooth scrolling adds up to whole notches of 120.
        native->scrollRemainder -= event->delta_y * WHEEL_DELTA;
        delta = static_cast<int>(native->scrollRemainder);
        native->scrollRemainder -= delta;
        break;
    }
    default:
        return TRUE;
    }
    if (delta)
        inputMouseWheel(native->hwnd, pointOf(event->x, event->y), delta,
                        inputStateOf(event->state));
    return TRUE;
}

gboolean onLeave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    if (event->mode == GDK_CROSSING_NORMAL && !native->grabbed)
        inputMouseLeftNative(native->hwnd);
    return FALSE;
}

gboolean onKey(GtkWidget* window, GdkEventKey* event, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    // An embedded widget with the focus (a web page) takes its keys itself.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (focus && focus != native->area)
        return FALSE;
    const KeyInput input = keyInputOf(event);
    const HWND hwnd = native->hwnd;
    // The input method sees every key first. What it commits for the key waits for the
    // key's own message: text follows only a key that went through TranslateMessage, so an
    // accelerator's key inserts nothing.
    std::string committed;
    native->keyText = &committed;
    const bool taken = gtk_im_context_filter_keypress(native->im, event);
    native->keyText = nullptr;
    if (!input.down) {
        if (input.key)
            inputKey(hwnd, input.key, false, input.state, false);
        return TRUE;
    }
    // A key the input method keeps for itself (a dead key, a composition) is not the window's.
    if (taken && committed.empty())
        return TRUE;
    const bool translated = !input.key || inputKey(hwnd, input.key, true, input.state, false);
    if (translated && !committed.empty())
        inputText(hwnd, committed);
    return TRUE;
}

void onCommit(GtkIMContext*, gchar* text, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    if (native->keyText)
        *native->keyText += text;
    else
        inputText(native->hwnd, text); // an input method that commits apart from the keys
}

gboolean onFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    if (event->in)
        gtk_im_context_focus_in(native->im);
    else
        gtk_im_context_focus_out(native->im);
    inputActivate(native->hwnd, event->in != 0);
    return FALSE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    inputClose(static_cast<GtkHost::Native*>(data)->hwnd);
    return TRUE; // the layer destroys the window when it agrees
}

gboolean onConfigure(GtkWidget* window, GdkEventConfigure* event, gpointer data) {
    auto* native = static_cast<GtkHost::Native*>(data);
    int x = event->x, y = event->y;
    if (GdkWindow* gdkWindow = gtk_widget_get_window(window))
        gdk_window_get_origin(gdkWindow, &x, &y);
    inputNativeMoved(native->hwnd, CRect(x, y, x + event->width, y + event->height));
    return FALSE;
}

gboolean deliverPostedOnce(gpointer data) {
    auto* wakeQueued = static_cast<std::atomic<bool>*>(data);
    wakeQueued->store(false);
    deliverPosted();
    return G_SOURCE_REMOVE;
}

const char* cursorName(int standard) {
    switch (standard) {
    case IDC_IBEAM:
        return "text";
    case IDC_WAIT:
        return "wait";
    case IDC_CROSS:
        return "crosshair";
    case IDC_SIZEWE:
        return "ew-resize";
    case IDC_SIZENS:
        return "ns-resize";
    case IDC_SIZEALL:
        return "move";
    case IDC_NO:
        return "not-allowed";
    case IDC_HAND:
        return "pointer";
    default:
        return "default";
    }
}

GdkCursor* makeCursor(HCURSOR cursor) {
    // One GDK cursor per handle for the whole run, as the framework's shared cursors.
    static std::map<HCURSOR, GdkCursor*> made;
    if (auto it = made.find(cursor); it != made.end())
        return it->second;
    GdkDisplay* display = gdk_display_get_default();
    const CursorInfo* info = cursorInfo(cursor);
    GdkCursor* result = nullptr;
    if (info && info->standard == 0) {
        if (GdkPixbuf* picture = gdk_pixbuf_new_from_file(info->picturePath.c_str(), nullptr)) {
            result = gdk_cursor_new_from_pixbuf(display, picture, info->hotX, info->hotY);
            g_object_unref(picture);
        }
    }
    if (!result)
        result = gdk_cursor_new_from_name(display, cursorName(info ? info->standard : IDC_ARROW));
    made[cursor] = result;
    return result;
}

} // namespace

GtkHost::GtkHost() {
    ensureFontAliases();
    gdk_set_allowed_backends("x11");
    const bool started = gtk_init_check(nullptr, nullptr);
    // GTK takes the whole locale from the environment; numbers in texts and files keep "."
    // as the decimal point whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");
    if (!started)
        return;
    m_ok = true;
    Services desktop = makeGtkServices();
    desktop.webViews = std::make_shared<GtkWebViews>(*this);
    installServices(std::move(desktop));
    setDisplayScale(services().monitors->displayScale());
    services().monitors->onChange(broadcastDisplayChange);
    installHost(this);
}

GtkHost::~GtkHost() {
    if (!m_ok)
        return;
    installHost(nullptr);
    for (auto& [hwnd, native] : m_natives) {
        g_object_unref(native->im);
        gtk_widget_destroy(native->window);
    }
    m_natives.clear();
    if (m_timerSource)
        g_source_remove(m_timerSource);
    installServices({});
    pumpPending();
}

GtkWidget* GtkHost::overlayOf(HWND top) const {
    auto it = m_natives.find(top);
    return it == m_natives.end() ? nullptr : it->second->overlay;
}

GtkWidget* GtkHost::windowOf(HWND top) const {
    auto it = m_natives.find(top);
    return it == m_natives.end() ? nullptr : it->second->window;
}

unsigned long GtkHost::xidOf(HWND top) const {
    GtkWidget* window = windowOf(top);
    GdkWindow* gdkWindow = window ? gtk_widget_get_window(window) : nullptr;
    return gdkWindow ? gdk_x11_window_get_xid(gdkWindow) : 0;
}

void GtkHost::createNative(HWND top, const CRect& screenRect, DWORD style, DWORD exStyle,
                           HWND owner) {
    auto native = std::make_unique<Native>();
    native->host = this;
    native->hwnd = top;
    const bool captioned = (style & WS_CAPTION) == WS_CAPTION;
    const auto* dialog = dynamic_cast<const CDialog*>(CWnd::FromHandle(top));
    // Menus, drop lists and other bare popups have no frame and no place in the task bar. A
    // dialog without a caption is a window of its own all the same, without decorations:
    // the window manager gives the keyboard only to the windows it manages.
    const bool bare = (style & WS_POPUP) && !captioned && !dialog;
    native->window = gtk_window_new(bare ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(native->window);
    if (bare && (exStyle & WS_EX_TOPMOST))
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
    if (dialog) {
        gtk_window_set_decorated(window, captioned);
        // As on the framework's desktop, a dialog has minimise and maximise buttons only
        // when its style asks for them.
        if (!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
            gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    }
    if (auto it = m_natives.find(owner); it != m_natives.end())
        gtk_window_set_transient_for(window, GTK_WINDOW(it->second->window));
    gtk_window_set_resizable(window, (style & WS_THICKFRAME) != 0);
    native->overlay = gtk_overlay_new();
    native->area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(native->area, TRUE);
    gtk_widget_add_events(native->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                            GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK |
                                            GDK_SMOOTH_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK |
                                            GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    gtk_container_add(GTK_CONTAINER(native->overlay), native->area);
    gtk_container_add(GTK_CONTAINER(native->window), native->overlay);
    gtk_widget_set_size_request(native->area, 1, 1);
    gtk_window_set_default_size(window, std::max(screenRect.Width(), 1),
                                std::max(screenRect.Height(), 1));
    gtk_window_move(window, screenRect.left, screenRect.top);
    native->im = gtk_im_multicontext_new();
    Native* raw = native.get();
    g_signal_connect(native->area, "draw", G_CALLBACK(onDraw), raw);
    g_signal_connect(native->area, "motion-notify-event", G_CALLBACK(onMotion), raw);
    g_signal_connect(native->area, "button-press-event", G_CALLBACK(onButton), raw);
    g_signal_connect(native->area, "button-release-event", G_CALLBACK(onButton), raw);
    g_signal_connect(native->area, "scroll-event", G_CALLBACK(onScroll), raw);
    g_signal_connect(native->area, "leave-notify-event", G_CALLBACK(onLeave), raw);
    g_signal_connect(native->window, "key-press-event", G_CALLBACK(onKey), raw);
    g_signal_connect(native->window, "key-release-event", G_CALLBACK(onKey), raw);
    g_signal_connect(native->window, "focus-in-event", G_CALLBACK(onFocus), raw);
    g_signal_connect(native->window, "focus-out-event", G_CALLBACK(onFocus), raw);
    g_signal_connect(native->window, "delete-event", G_CALLBACK(onDelete), raw);
    g_signal_connect(native->window, "configure-event", G_CALLBACK(onConfigure), raw);
    g_signal_connect(native->im, "commit", G_CALLBACK(onCommit), raw);
    gtk_widget_show_all(native->overlay);
    if (dialog && dialog->isModal()) {
        // Modal for the window manager only: GTK's own modal grab would take the clicks of
        // the menus and lists the dialog opens, and the window layer keeps the owner's input
        // from it itself.
        gtk_widget_realize(native->window);
        gdk_window_set_modal_hint(gtk_widget_get_window(native->window), TRUE);
    }
    m_natives[top] = std::move(native);
}

void GtkHost::destroyNative(HWND top) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    std::unique_ptr<Native> native = std::move(it->second);
    m_natives.erase(it);
    if (native->grabbed)
        gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    g_signal_handlers_disconnect_by_data(native->window, native.get());
    g_signal_handlers_disconnect_by_data(native->area, native.get());
    g_signal_handlers_disconnect_by_data(native->im, native.get());
    g_object_unref(native->im);
    gtk_widget_destroy(native->window);
}

void GtkHost::showNative(HWND top, bool show, bool activate) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    GtkWidget* window = it->second->window;
    if (!show) {
        gtk_widget_hide(window);
        return;
    }
    // The window's own limit, asked each time it is shown, keeps the user from shrinking it.
    MINMAXINFO limits{};
    SendMessage(top, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (limits.ptMinTrackSize.x > 0 && limits.ptMinTrackSize.y > 0) {
        GdkGeometry geometry{};
        geometry.min_width = limits.ptMinTrackSize.x;
        geometry.min_height = limits.ptMinTrackSize.y;
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_focus_on_map(GTK_WINDOW(window), activate);
    // Maximised before it maps, so that the window manager opens it so.
    if (CWnd* wnd = CWnd::FromHandle(top); wnd && (wnd->GetStyle() & WS_MAXIMIZE))
        gtk_window_maximize(GTK_WINDOW(window));
    gtk_widget_show(window);
    if (activate)
        gtk_window_present(GTK_WINDOW(window));
}

void GtkHost::moveNative(HWND top, const CRect& screenRect) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    GtkWindow* window = GTK_WINDOW(it->second->window);
    gtk_window_move(window, screenRect.left, screenRect.top);
    const int width = std::max(screenRect.Width(), 1), height = std::max(screenRect.Height(), 1);
    // Until it is mapped, and always when it is not resizable, GTK sizes a window by its
    // default size: a resize alone would leave a box shrunk before showing at its old height.
    gtk_window_set_default_size(window, width, height);
    gtk_window_resize(window, width, height);
}

void GtkHost::setNativeTitle(HWND top, const std::string& title) {
    if (auto it = m_natives.find(top); it != m_natives.end())
        gtk_window_set_title(GTK_WINDOW(it->second->window), title.c_str());
}

void GtkHost::setNativeIcon(HWND top, const std::string& picturePath) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    GtkWindow* window = GTK_WINDOW(it->second->window);
    if (picturePath.empty()) {
        gtk_window_set_icon(window, nullptr);
        return;
    }
    // A missing or unreadable picture leaves the desktop's default icon.
    GError* error = nullptr;
    if (!gtk_window_set_icon_from_file(window, picturePath.c_str(), &error))
        g_error_free(error);
}

void GtkHost::setNativeEnabled(HWND top, bool enabled) {
    // The layer drops input of a disabled window itself; the desktop should not focus it.
    if (auto it = m_natives.find(top); it != m_natives.end())
        gtk_window_set_accept_focus(GTK_WINDOW(it->second->window), enabled);
}

void GtkHost::activateNative(HWND top) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    GtkWidget* window = it->second->window;
    if (gtk_widget_get_visible(window))
        gtk_window_present(GTK_WINDOW(window));
    gtk_widget_grab_focus(it->second->area);
}

void GtkHost::invalidateNative(HWND top, const CRect& clientRect) {
    if (auto it = m_natives.find(top); it != m_natives.end())
        gtk_widget_queue_draw_area(it->second->area, clientRect.left, clientRect.top,
                                   clientRect.Width(), clientRect.Height());
}

void GtkHost::updateNative(HWND top) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    if (GdkWindow* gdkWindow = gtk_widget_get_window(it->second->area)) {
        // Painting now is what the framework's UpdateWindow promises.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(gdkWindow, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

void GtkHost::setCursor(HWND top, HCURSOR cursor) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    GdkWindow* gdkWindow = gtk_widget_get_window(it->second->area);
    GdkCursor* wanted = makeCursor(cursor);
    // The layer sets the cursor on every move; the window keeps it until it changes.
    if (gdkWindow && gdk_window_get_cursor(gdkWindow) != wanted)
        gdk_window_set_cursor(gdkWindow, wanted);
}

void GtkHost::grabPointer(HWND top, bool grab) {
    auto it = m_natives.find(top);
    if (it == m_natives.end())
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    Native& native = *it->second;
    if (grab && !native.grabbed) {
        GdkWindow* gdkWindow = gtk_widget_get_window(native.area);
        if (gdkWindow && gdk_seat_grab(seat, gdkWindow, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE,
                                       nullptr, nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS)
            native.grabbed = true;
    } else if (!grab && native.grabbed) {
        gdk_seat_ungrab(seat);
        native.grabbed = false;
    }
}

CPoint GtkHost::cursorPos() {
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return CPoint(x, y);
}

void GtkHost::runLoop(const std::function<bool()>& keepRunning) {
    while (!m_quit && keepRunning())
        g_main_context_iteration(nullptr, TRUE);
}

void GtkHost::pumpPending() {
    while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
}

void GtkHost::wakeForPosts() {
    // An idle source always runs on the thread that runs the loop; one is enough at a time.
    if (!m_wakeQueued.exchange(true))
        g_idle_add_full(G_PRIORITY_DEFAULT, deliverPostedOnce, &m_wakeQueued, nullptr);
}

void GtkHost::wakeForTimer(std::int64_t dueMs) {
    if (m_timerSource) {
        g_source_remove(m_timerSource);
        m_timerSource = 0;
    }
    if (dueMs < 0)
        return;
    const std::int64_t delay = std::max<std::int64_t>(dueMs - nowMs(), 0);
    m_timerSource = g_timeout_add(
        static_cast<guint>(delay),
        [](gpointer data) -> gboolean {
            auto* host = static_cast<GtkHost*>(data);
            host->m_timerSource = 0;
            fireDueTimers();
            return G_SOURCE_REMOVE;
        },
        this);
}

void GtkHost::quit(int exitCode) {
    m_quit = true;
    m_exitCode = exitCode;
    g_main_context_wakeup(nullptr);
}

} // namespace platform::gtk
