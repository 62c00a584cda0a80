#include "tools/export/ExportPath.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"

std::string makeExportPath(const std::string& title, int formatType) {
    return readFolderSetting("FolderExport") + "/" +
           makeExportFileName("export", title, formatType);
}
