#include "core/engine/SoundLibrarySetup.h"

#include <filesystem>
#include <system_error>

#include "core/base/Folders.h"

namespace fs = std::filesystem;

namespace {

// Copies through a temporary file and a rename; an existing target is left alone.
bool placeFile(const fs::path& from, const fs::path& to, std::string& errorText) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error)))
        return true;
    const fs::path part = to.string() + ".part";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, error);
    if (!error && !fs::exists(fs::symlink_status(to)))
        fs::rename(part, to, error);
    if (error) {
        errorText = "Failed to place " + to.string() + ": " + error.message();
        fs::remove(part, error);
        return false;
    }
    fs::remove(part, error);
    return true;
}

} // namespace

bool setupSoundLibrary(std::string& errorText) {
    const fs::path library = getSoundLibraryFolder();
    bool ok = true;
    std::error_code error;
    for (const char* folder : {"Suggestions/ORVEN Voice/Breathwork", "Nature"}) {
        fs::create_directories(library / folder, error);
        if (error) {
            errorText = "Failed to create the folder " + (library / folder).string() + ": " +
                        error.message();
            ok = false;
        }
    }
    const std::string install = getInstallPath();
    if (install.empty())
        return ok;
    const fs::path installed = fs::path(install) / "Sound Library";
    if (!fs::is_directory(installed, error))
        return ok;
    for (auto it = fs::recursive_directory_iterator(installed, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path target = library / fs::relative(it->path(), installed);
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
            if (error) {
                errorText =
                    "Failed to create the folder " + target.string() + ": " + error.message();
                ok = false;
                error.clear();
            }
        } else if (it->is_regular_file(error)) {
            ok = placeFile(it->path(), target, errorText) && ok;
        }
    }
    if (error) {
        errorText = "Failed to read " + installed.string() + ": " + error.message();
        ok = false;
    }
    return ok;
}
