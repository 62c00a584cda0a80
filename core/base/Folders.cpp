#include "core/base/Folders.h"

#include "core/base/Registry.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string userDocumentsDir() {
    if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS))
        return dir;
    return std::string(g_get_home_dir()) + "/Documents";
}

// Every missing folder on the way is made owner-only, whatever the umask; the folder itself
// is set so even when it was there before.
void createPrivateFolder(const std::string& path) {
    fs::path made;
    for (const fs::path& part : fs::path(path)) {
        made /= part;
        ::mkdir(made.c_str(), 0700);
    }
    ::chmod(path.c_str(), 0700);
}

std::string programDataRoot() {
    return std::string(g_get_user_data_dir()) + "/Tavrinoch/Orven Studio";
}

std::string privateSubfolder(const char* name) {
    createPrivateFolder(programDataRoot());
    std::string path = programDataRoot() + "/" + name;
    createPrivateFolder(path);
    return path;
}

} // namespace

std::string getInstallPath() {
    if (const char* overridden = std::getenv("ORVEN_DATA_DIR"); overridden && *overridden)
        return overridden;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return (exe.parent_path().parent_path() / "share" / "orven-studio").string();
}

std::string getSoundfontsFolder() {
    return getInstallPath() + "/Soundfonts";
}

std::string getDocumentsFolder() {
    const std::string folder = userDocumentsDir() + "/ORVEN Studio";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

std::string getProgramDataFolder() {
    createPrivateFolder(programDataRoot());
    return programDataRoot() + "/";
}

std::string getTempFolder() {
    return privateSubfolder("Temp");
}

std::string getCrashReportFolder() {
    return privateSubfolder("Crash Report");
}

std::string getFaultpostFileName() {
    return "Faultpost";
}

std::string getSoundLibraryFolder() {
    return getDocumentsFolder() + "/Sound Library/";
}

bool makeLibraryRelative(std::string& path) {
    const std::string prefix = getSoundLibraryFolder();
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    path.erase(0, prefix.size());
    return true;
}

std::string makeLibraryAbsolute(const std::string& path, bool isRelative) {
    return isRelative ? getSoundLibraryFolder() + path : path;
}

std::string readFolderSetting(const std::string& valueName) {
    std::string folder;
    regReadString(RegHive::CurrentUser, valueName, folder);
    return folder.empty() ? getDocumentsFolder() : folder;
}
