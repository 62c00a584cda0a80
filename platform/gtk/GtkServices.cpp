/*
 * Implements the window layer's desktop services with GTK and GDK calls, and makeGtkServices
 * bundles one object of each kind. The file choosers and message boxes run modally: each call
 * builds a dialog over the owner's top-level window, waits in gtk_dialog_run, reads the answer and
 * destroys the dialog before returning. The host is looked up at each such call, not when the
 * services are made. Only the monitor service keeps state, namely its listeners and whether its
 * GDK signals are connected.
 */
#include "platform/gtk/GtkServices.h"

#include "platform/gtk/FilePatterns.h"
#include "platform/gtk/GtkHost.h"
#include "platform/system/FileManager.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/Wnd.h"

#include <gtk/gtk.h>

#include <chrono>

namespace platform::gtk {

using namespace platform::window;

namespace {

// Climbs from the owner, which may be a child window, to its top level and asks the host for the
// GTK window. Null is a normal result, for a missing owner, another kind of host or a top level
// without a native window; the dialog then opens without a parent.
GtkWindow* parentWindow(CWnd* owner) {
    auto* host = dynamic_cast<GtkHost*>(platform::window::host());
    if (!host || !owner)
        return nullptr;
    GtkWidget* window = host->windowOf(topLevelOf(owner->m_hWnd));
    return window ? GTK_WINDOW(window) : nullptr;
}

class SteadyClock : public Clock {
public:
    std::int64_t nowMs() override {
        using namespace std::chrono;
        // The steady clock never runs backwards when the system time is changed, but its starting
        // point is arbitrary, so only differences between two readings mean anything.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

// GTK calls this for each file it considers listing. The pattern is the string copy that
// makeDialog attached to the filter, and a file without a display name does not match.
gboolean matchesPattern(const GtkFileFilterInfo* info, gpointer pattern) {
    return info->display_name &&
           matchesFilePattern(static_cast<const char*>(pattern), info->display_name);
}

class NativeFileChooser : public FileChooser {
public:
    bool chooseOpen(CWnd* owner, const FileChoice& choice,
                    std::vector<std::string>& paths) override {
        GtkWidget* dialog = makeDialog(owner, choice, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
        gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), choice.multiSelect);
        const bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
        if (accepted) {
            // The caller's list is replaced only after acceptance; on Cancel it keeps what it
            // held.
            paths.clear();
            // The list and each name in it belong to the caller, so the names are freed one by one
            // as they are copied and the list itself afterwards.
            GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
            for (GSList* f = files; f; f = f->next) {
                paths.emplace_back(static_cast<char*>(f->data));
                g_free(f->data);
            }
            g_slist_free(files);
        }
        gtk_widget_destroy(dialog);
        return accepted && !paths.empty();
    }
    bool chooseSave(CWnd* owner, const FileChoice& choice, std::string& path) override {
        GtkWidget* dialog = makeDialog(owner, choice, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
        // GTK asks about an existing file while the dialog is still running, so an accepted name
        // has already been confirmed.
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
        if (!choice.initialName.empty())
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), choice.initialName.c_str());
        return runForOne(dialog, path);
    }
    // The folder is both input and output: its old value is where the dialog starts, and it is
    // overwritten only when a folder is chosen.
    bool chooseFolder(CWnd* owner, const std::string& title, std::string& folder) override {
        FileChoice choice;
        choice.title = title;
        choice.initialFolder = folder;
        GtkWidget* dialog =
            makeDialog(owner, choice, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
        return runForOne(dialog, folder);
    }

private:
    static GtkWidget* makeDialog(CWnd* owner, const FileChoice& choice, GtkFileChooserAction action,
                                 const char* acceptLabel) {
        GtkWidget* dialog = gtk_file_chooser_dialog_new(choice.title.c_str(), parentWindow(owner),
                                                        action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                        acceptLabel, GTK_RESPONSE_ACCEPT, nullptr);
        ::GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        // Restricts the choice to local files, since the results are read back as file names and
        // not as URIs.
        gtk_file_chooser_set_local_only(chooser, TRUE);
        if (!choice.initialFolder.empty())
            gtk_file_chooser_set_current_folder(chooser, choice.initialFolder.c_str());
        for (const FileFilter& filter : choice.filters) {
            GtkFileFilter* gtkFilter = gtk_file_filter_new();
            // A file is shown when any one of the filter's patterns matches. Each rule gets its
            // own copy of the pattern, released through g_free together with the filter, so the
            // dialog doesn't depend on the lifetime of the caller's FileChoice.
            gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
            // GTK's own patterns are case-sensitive and would hide "TRACK.WAV".
            for (const std::string& pattern : filter.patterns)
                gtk_file_filter_add_custom(gtkFilter, GTK_FILE_FILTER_DISPLAY_NAME, &matchesPattern,
                                           g_strdup(pattern.c_str()), &g_free);
            // The chooser takes over the new filter's floating reference, so nothing is released
            // here.
            gtk_file_chooser_add_filter(chooser, gtkFilter);
        }
        return dialog;
    }
    // Shared end of the save and folder dialogs. It destroys the dialog on every path, so callers
    // must not touch it afterwards, and it changes the path only when it returns true. An accepted
    // dialog that yields no file name counts as cancelled.
    static bool runForOne(GtkWidget* dialog, std::string& path) {
        bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
        if (accepted) {
            gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
            accepted = name != nullptr;
            if (name) {
                path = name;
                g_free(name);
            }
        }
        gtk_widget_destroy(dialog);
        return accepted;
    }
};

class GtkMessageBoxes : public MessageBoxes {
public:
    int show(CWnd* owner, const std::string& text, const std::string& caption, UINT type) override {
        GtkMessageType kind = GTK_MESSAGE_OTHER;
        const char* iconName = nullptr;
        // The type packs two choices: bits 4 to 7 select the icon and bits 0 to 3 the buttons.
        // With the Win32 values, MB_YESNO | MB_ICONQUESTION is 0x24, which splits into 0x20 here
        // and 0x4 below.
        switch (type & 0xF0) {
        case MB_ICONSTOP:
            kind = GTK_MESSAGE_ERROR;
            iconName = "dialog-error";
            break;
        case MB_ICONQUESTION:
            kind = GTK_MESSAGE_QUESTION;
            iconName = "dialog-question";
            break;
        case MB_ICONEXCLAMATION:
            kind = GTK_MESSAGE_WARNING;
            iconName = "dialog-warning";
            break;
        case MB_ICONINFORMATION:
            kind = GTK_MESSAGE_INFO;
            iconName = "dialog-information";
            break;
        default:
            break;
        }
        // The text goes through "%s" because the parameter is a printf format; a percent sign in
        // the message would otherwise be read as a directive. GTK adds no buttons of its own, so
        // the ones below decide the responses.
        GtkWidget* dialog = gtk_message_dialog_new(parentWindow(owner), GTK_DIALOG_MODAL, kind,
                                                   GTK_BUTTONS_NONE, "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
        // GTK 3 message boxes show no icon of their kind by themselves.
        if (iconName) {
            GtkWidget* icon = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), icon);
            G_GNUC_END_IGNORE_DEPRECATIONS
            gtk_widget_show(icon);
        }
        // Each button's response is the ID that the caller expects back, so the result of
        // gtk_dialog_run needs no translation.
        switch (type & 0xF) {
        case MB_OKCANCEL:
            gtk_dialog_add_buttons(GTK_DIALOG(dialog), "OK", IDOK, "Cancel", IDCANCEL, nullptr);
            break;
        case MB_YESNOCANCEL:
            gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Yes", IDYES, "No", IDNO, "Cancel", IDCANCEL,
                                   nullptr);
            break;
        case MB_YESNO:
            gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Yes", IDYES, "No", IDNO, nullptr);
            break;
        default:
            gtk_dialog_add_buttons(GTK_DIALOG(dialog), "OK", IDOK, nullptr);
            break;
        }
        const int response = gtk_dialog_run(GTK_DIALOG(dialog));
        gtk_widget_destroy(dialog);
        // GTK's own responses, such as the one for closing the window, are negative and fall
        // outside this range.
        if (response >= IDOK && response <= IDNO)
            return response;
        // Closing the box counts as Cancel where there is one, else as the only answer.
        const UINT buttons = type & 0xF;
        // A Yes/No box has no Cancel button, so closing it answers IDNO.
        return buttons == MB_YESNO ? IDNO : (buttons == MB_OK ? IDOK : IDCANCEL);
    }
};

class GtkDesktop : public Desktop {
public:
    bool openUri(const std::string& uri) override {
        // The error details are discarded; the caller learns only whether the launch succeeded.
        return gtk_show_uri_on_window(nullptr, uri.c_str(), GDK_CURRENT_TIME, nullptr) != FALSE;
    }
    bool showInFolder(const std::string& folder, const std::string& file) override {
        return platform::system::showInFileManager(folder, file);
    }
    void beep(UINT) override { gdk_display_beep(gdk_display_get_default()); }
};

class GtkClipboardService : public Clipboard {
public:
    void setText(const std::string& text) override {
        // The length is given in bytes, as GTK expects, and GTK makes its own copy of the text.
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                               static_cast<gint>(text.size()));
    }
    bool getText(std::string& text) override {
        // Waiting for the clipboard's owner runs the main loop, so other events may be handled
        // before this returns. Null means that no text could be had, and the caller's string is
        // then left alone.
        gchar* value = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        if (!value)
            return false;
        text = value;
        g_free(value);
        return true;
    }
};

class GtkMonitors : public Monitors {
public:
    std::vector<MonitorInfo> list() override {
        std::vector<MonitorInfo> result;
        GdkDisplay* display = gdk_display_get_default();
        for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
            GdkMonitor* monitor = gdk_display_get_monitor(display, i);
            GdkRectangle bounds, work;
            gdk_monitor_get_geometry(monitor, &bounds);
            gdk_monitor_get_workarea(monitor, &work);
            MonitorInfo info;
            // GDK gives a position and a size while CRect takes edges: a monitor at x 1920 with
            // width 1280 gets left 1920 and right 3200.
            info.bounds =
                CRect(bounds.x, bounds.y, bounds.x + bounds.width, bounds.y + bounds.height);
            info.workArea = CRect(work.x, work.y, work.x + work.width, work.y + work.height);
            // A lone monitor counts as primary even when the display marks none.
            info.primary = gdk_monitor_is_primary(monitor) || n == 1;
            info.scale = gdk_monitor_get_scale_factor(monitor);
            result.push_back(info);
        }
        return result;
    }
    double displayScale() override {
        // Xft.dpi as the desktop sets it; 96 dpi is a scale of 1.
        const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
        // GDK returns -1 when no resolution is set, which gives a scale of 1; 144 dpi gives 1.5.
        return dpi > 0 ? dpi / 96.0 : 1.0;
    }
    void onChange(std::function<void()> callback) override {
        // The handlers walk this list when a signal fires, so callbacks added after the first call
        // need no connection of their own. A callback must not call onChange itself, because
        // growing the vector would invalidate the loop that is running it.
        m_listeners.push_back(std::move(callback));
        if (m_connected)
            return;
        m_connected = true;
        GdkDisplay* display = gdk_display_get_default();
        auto changed = +[](gpointer, gpointer, gpointer self) {
            for (auto& listener : static_cast<GtkMonitors*>(self)->m_listeners)
                listener();
        };
        g_signal_connect(display, "monitor-added", G_CALLBACK(changed), this);
        g_signal_connect(display, "monitor-removed", G_CALLBACK(changed), this);
        // This signal passes no monitor, so its handler takes one argument fewer than the one
        // above and can't share it.
        g_signal_connect(gdk_screen_get_default(), "size-changed",
                         G_CALLBACK(+[](GdkScreen*, gpointer self) {
                             for (auto& listener : static_cast<GtkMonitors*>(self)->m_listeners)
                                 listener();
                         }),
                         this);
    }
    // The signal handlers hold a plain pointer to this object and would call into freed memory if
    // they outlived it. The display or screen may already be gone, hence the null checks.
    ~GtkMonitors() override {
        if (m_connected) {
            if (GdkDisplay* display = gdk_display_get_default())
                g_signal_handlers_disconnect_by_data(display, this);
            if (GdkScreen* screen = gdk_screen_get_default())
                g_signal_handlers_disconnect_by_data(screen, this);
        }
    }

private:
    std::vector<std::function<void()>> m_listeners;
    bool m_connected = false;
};

} // namespace

// None of these constructors touches the display; GDK is first asked when a service is used.
Services makeGtkServices() {
    Services services;
    services.clock = std::make_shared<SteadyClock>();
    services.fileChooser = std::make_shared<NativeFileChooser>();
    services.messageBoxes = std::make_shared<GtkMessageBoxes>();
    services.desktop = std::make_shared<GtkDesktop>();
    services.clipboard = std::make_shared<GtkClipboardService>();
    services.monitors = std::make_shared<GtkMonitors>();
    return services;
}

} // namespace platform::gtk
