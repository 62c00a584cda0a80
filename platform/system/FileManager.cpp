/*
 * Asks the file manager on the session bus to show a file, and otherwise launches the default
 * application for its folder.
 */
#include "platform/system/FileManager.h"

#include <gio/gio.h>

#include <memory>

namespace platform::system {
namespace {

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

GText uriOf(const std::string& path) {
    return GText(g_filename_to_uri(path.c_str(), nullptr, nullptr));
}

bool showItemsOverDbus(const gchar* uri) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    const gchar* uris[] = {uri, nullptr};
    // Waits at most 3000 ms for the answer; an error or a timeout gives no reply, which sends the
    // caller to the fallback.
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

bool showInFileManager(const std::string& folder, const std::string& file) {
    // GLib makes URIs from absolute paths only, so a relative folder ends here with false and
    // nothing is opened.
    const GText fileUri = uriOf(folder + "/" + file);
    if (!fileUri)
        return false;
    if (showItemsOverDbus(fileUri.get()))
        return true;
    const GText folderUri = uriOf(folder);
    return folderUri && g_app_info_launch_default_for_uri(folderUri.get(), nullptr, nullptr);
}

} // namespace platform::system
