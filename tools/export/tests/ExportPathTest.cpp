/*
 * Checks that an export path starts with the folder from the settings, or with the documents
 * folder when that setting is empty, followed by the session name.
 */
#include "tools/export/ExportPath.h"

#include "ExportTestSession.h"
#include "core/base/Folders.h"
#include "core/base/Registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace testsupport;

using testing::EndsWith;
using testing::StartsWith;

TEST(ExportPathTest, AnEmptyExportFolderFallsBackToTheDocumentsFolder) {
    platform::settings::useSettingsFile(fixturePath("path.conf"));
    regWriteString(RegHive::CurrentUser, "FolderExport", "");
    // Only the start is compared, as the rest of the name is left open. The calls below show that
    // a changed setting takes effect at once.
    EXPECT_THAT(makeExportPath("Calm Evening", 1),
                StartsWith(getDocumentsFolder() + "/Calm Evening - export "));
    const std::string chosen = fixturePath("My Exports");
    regWriteString(RegHive::CurrentUser, "FolderExport", chosen);
    EXPECT_THAT(makeExportPath("Calm Evening", 2), StartsWith(chosen + "/Calm Evening - export "));
    EXPECT_THAT(makeExportPath("Calm Evening", 0), EndsWith(".wav"));
}
