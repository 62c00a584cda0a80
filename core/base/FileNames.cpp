#include "core/base/FileNames.h"

#include "core/base/TimeTexts.h"
#include "platform/system/FileManager.h"

std::string getFileExtension(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string getFolderPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string getFileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string removeFileExtension(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string makeExportFileName(const std::string& label, const std::string& name, int formatType,
                               const std::tm& t) {
    const char* extension = formatType == 1 ? "mp3" : formatType == 2 ? "ogg" : "wav";
    return formatStdString("%s - %s %02d-%02d-%02d %02d-%02d-%02d.%s",
                           removeFileExtension(name).c_str(), label.c_str(), t.tm_year + 1900,
                           t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, extension);
}

std::string makeExportFileName(const std::string& label, const std::string& name, int formatType) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return makeExportFileName(label, name, formatType, local);
}

void showInExplorer(const std::string& folder, const std::string& file) {
    platform::system::showInFileManager(folder, file);
}

std::string makeFileUri(const std::string& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : absolutePath) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0F];
        }
    }
    return uri;
}
