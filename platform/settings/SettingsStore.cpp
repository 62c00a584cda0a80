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

Store::~Store() = default;

void Store::loadIfNeeded() {
    if (loaded_)
        return;
    loaded_ = true;
    // A missing or damaged file is a first start: begin with no values.
    g_key_file_load_from_file(keys_->handle, file_.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
}

std::optional<std::string> Store::read(const std::string& group, const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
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
    gsize length = 0;
    gchar* data = g_key_file_to_data(keys_->handle, &length, nullptr);
    // g_file_set_contents writes a temporary file beside the target and renames it.
    const gboolean ok =
        g_file_set_contents(file_.c_str(), data, static_cast<gssize>(length), nullptr);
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
    g_shared = std::make_unique<Store>(file);
}

} // namespace platform::settings
