#include "platform/gtk/GtkHost.h"
#include "platform/window/Services.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

using platform::gtk::GtkHost;

namespace {

// What a shown message box had, seen from inside the loop that runs it.
struct Seen {
    bool found = false;
    std::string title;
    std::string iconName;
    bool iconMapped = false;
    int iconWidth = 0;
    int ticksShown = 0;
};

GtkWidget* shownMessageDialog() {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* at = windows; at; at = at->next)
        if (GTK_IS_MESSAGE_DIALOG(at->data) && gtk_widget_get_mapped(GTK_WIDGET(at->data)))
            found = GTK_WIDGET(at->data);
    g_list_free(windows);
    return found;
}

// Shows the box of that type and looks at it once it is on the screen, then presses OK.
Seen showAndLook(UINT type) {
    Seen seen;
    const guint look = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            auto* seen = static_cast<Seen*>(data);
            GtkWidget* dialog = shownMessageDialog();
            // Some ticks on the screen first, so that it was drawn.
            if (!dialog || ++seen->ticksShown < 4)
                return G_SOURCE_CONTINUE;
            seen->found = true;
            seen->title = gtk_window_get_title(GTK_WINDOW(dialog));
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            GtkWidget* image = gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(dialog));
            G_GNUC_END_IGNORE_DEPRECATIONS
            if (image && GTK_IS_IMAGE(image) &&
                gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_ICON_NAME) {
                const gchar* name = nullptr;
                gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
                seen->iconName = name ? name : "";
                seen->iconMapped = gtk_widget_get_mapped(image);
                seen->iconWidth = gtk_widget_get_allocated_width(image);
            }
            gtk_dialog_response(GTK_DIALOG(dialog), IDOK);
            return G_SOURCE_REMOVE;
        },
        &seen);
    // Gives up rather than hang when no box came.
    const guint limit = g_timeout_add(
        10000,
        [](gpointer) -> gboolean {
            if (GtkWidget* dialog = shownMessageDialog())
                gtk_dialog_response(GTK_DIALOG(dialog), IDOK);
            return G_SOURCE_REMOVE;
        },
        nullptr);
    const int answer =
        platform::window::services().messageBoxes->show(nullptr, "Upload failed", "Box", type);
    EXPECT_EQ(answer, IDOK);
    if (!seen.found)
        g_source_remove(look);
    g_source_remove(limit);
    return seen;
}

} // namespace

TEST(GtkMessageBox, TheBoxShowsTheIconOfItsKind) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of ./test.sh";
    GtkHost host;
    ASSERT_TRUE(host.ok());
    struct Case {
        UINT type;
        const char* icon; // empty: none
    };
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, "dialog-warning"},
        {MB_OK | MB_ICONSTOP, "dialog-error"},
        {MB_YESNO | MB_ICONQUESTION, "dialog-question"},
        {MB_OK | MB_ICONINFORMATION, "dialog-information"},
        {MB_OK, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        const Seen seen = showAndLook(test.type);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.title, "Box");
        EXPECT_EQ(seen.iconName, test.icon);
        if (*test.icon) {
            EXPECT_TRUE(gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), test.icon));
            EXPECT_TRUE(seen.iconMapped);
            EXPECT_GE(seen.iconWidth, 32);
        }
    }
}
