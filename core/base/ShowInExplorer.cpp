#include "core/base/FileNames.h"

#include <gio/gio.h>

namespace {

// The freedesktop file-manager interface opens the folder with the file selected.
bool showItemsOverDbus(const std::string& uri) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    const gchar* uris[] = {uri.c_str(), nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

} // namespace

void showInExplorer(const std::string& folder, const std::string& file) {
    const std::string path = folder + "/" + file;
    gchar* fileUri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!fileUri)
        return;
    const bool shown = showItemsOverDbus(fileUri);
    g_free(fileUri);
    if (shown)
        return;
    // No file manager on the bus: open the folder itself.
    if (gchar* folderUri = g_filename_to_uri(folder.c_str(), nullptr, nullptr)) {
        g_app_info_launch_default_for_uri(folderUri, nullptr, nullptr);
        g_free(folderUri);
    }
}
