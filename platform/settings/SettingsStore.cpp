/*
 * Keeps string settings in a GLib key file that is parsed at the first read or write and saved
 * whole after each write. Text that GLib refuses is filtered line by line and what survives is
 * parsed instead; the next save then copies the damaged file aside before replacing it. read() and
 * write() hold the store's mutex throughout, and loadIfNeeded() and save() rely on them for it.
 * One shared store is built on first use and can be swapped for another.
 */
#include "platform/settings/SettingsStore.h"

#include <glib.h>

#include <system_error>

namespace platform::settings {

struct Store::KeyFile {
    GKeyFile* handle = g_key_file_new();
    ~KeyFile() { g_key_file_free(handle); }
};

Store::Store(std::filesystem::path file)
    : file_(std::move(file)), keys_(std::make_unique<KeyFile>()) {}

// Defined here because unique_ptr can only delete KeyFile where its full definition is known.
Store::~Store() = default;

namespace {

bool parses(GKeyFile* probe, const std::string& text) {
    return g_key_file_load_from_data(probe, text.data(), text.size(), G_KEY_FILE_KEEP_COMMENTS,
                                     nullptr);
}

// The lines that parse, each on its own under the group before it: a damaged line loses
// itself only, not the keys after it.
std::string readableLines(const std::string& text) {
    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> probe(g_key_file_new(), g_key_file_free);
    std::string kept;
    std::string group;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        // The newline is put back, also on a last line that had none, so kept lines cannot run
        // together.
        const std::string line = text.substr(from, end - from) + "\n";
        from = end + 1;
        const auto first = line.find_first_not_of(" \t\r\n");
        if (first == std::string::npos || line[first] == '#') {
            kept += line;
        } else if (line[first] == '[') {
            if (parses(probe.get(), line)) {
                group = line;
                kept += line;
            }
        } else if (!group.empty() && parses(probe.get(), group + line)) {
            // GLib refuses a key outside a group, so "Rate=48000" is tried as
            // "[Audio]\nRate=48000\n", but only the line itself is added: its header is in kept
            // already.
            kept += line;
        }
    }
    return kept;
}

} // namespace

void Store::loadIfNeeded() {
    if (loaded_)
        return;
    // Set before the file is read, so a failed read is not tried again and later calls work on the
    // values in memory.
    loaded_ = true;
    gchar* contents = nullptr;
    gsize length = 0;
    // A missing file is a first start: begin with no values.
    if (!g_file_get_contents(file_.c_str(), &contents, &length, nullptr))
        return;
    const std::string text(contents, length);
    g_free(contents);
    if (parses(keys_->handle, text))
        return;
    damaged_ = true;
    if (!parses(keys_->handle, readableLines(text)))
        parses(keys_->handle, {});
}

std::optional<std::string> Store::read(const std::string& group, const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // Null for a missing group or key; an empty value comes back as an empty string, which the
    // caller can tell from nullopt.
    gchar* value = g_key_file_get_string(keys_->handle, group.c_str(), key.c_str(), nullptr);
    if (!value)
        return std::nullopt;
    std::string text(value);
    g_free(value);
    return text;
}

bool Store::write(const std::string& group, const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    g_key_file_set_string(keys_->handle, group.c_str(), key.c_str(), value.c_str());
    return save();
}

bool Store::save() {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // The damaged file stays beside the new one, for whoever wants what could not be read.
    if (damaged_) {
        std::filesystem::path backup = file_;
        backup += kDamagedSuffix;
        // Copied, not moved, so the old file stays in place until the new one replaces it. A
        // failed copy stops the save and leaves damaged_ set, so the next write tries again; if
        // the file is gone there is nothing to keep.
        if (!std::filesystem::copy_file(file_, backup,
                                        std::filesystem::copy_options::overwrite_existing, error) &&
            std::filesystem::exists(file_))
            return false;
        damaged_ = false;
    }
    gsize length = 0;
    gchar* data = g_key_file_to_data(keys_->handle, &length, nullptr);
    // Written to a temporary file beside the target and renamed; owner-only, because the
    // file holds the installation id.
    const gboolean ok = g_file_set_contents_full(file_.c_str(), data, static_cast<gssize>(length),
                                                 G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr);
    g_free(data);
    return ok;
}

std::filesystem::path defaultSettingsFile() {
    return std::filesystem::path(g_get_user_config_dir()) / "tavrinoch" / "orven-studio-7.conf";
}

namespace {
std::mutex g_sharedMutex;
std::unique_ptr<Store> g_shared;
} // namespace

Store& sharedStore() {
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = std::make_unique<Store>(defaultSettingsFile());
    return *g_shared;
}

void useSettingsFile(const std::filesystem::path& file) {
    std::lock_guard lock(g_sharedMutex);
    // This destroys the previous store, so references that sharedStore() returned earlier must no
    // longer be used.
    g_shared = std::make_unique<Store>(file);
}

} // namespace platform::settings
