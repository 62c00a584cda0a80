/*
 * Opens the options dialog by its command, changes the export format by keyboard and checks both
 * the session and the stored setting.
 */
#include "Studio.h"

#include "core/base/Registry.h"
#include "dialogs/DlgOptions.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

// The toolbar's Options edits the session's own audio options and saves them on closing.
TEST(OptionsCommandTest, OptionsEditsTheSessionsAudioOptions) {
    Studio studio;
    studio.session().audioOptions.exportFormatType = 1;
    std::string caption;
    // Set up before the send, which returns only after the dialog closes. Up moves the format from
    // 1 to 0, and Escape still keeps the change.
    studio.host.whenIdle([&] {
        auto* dialog = dynamic_cast<CDlgOptions*>(CWnd::FromHandle(studio.host.activeWindow()));
        if (!dialog)
            return;
        caption = dialog->GetWindowTextString();
        dialog->GetDlgItem(1087)->SetFocus();
        studio.host.key(VK_UP);
        studio.host.key(VK_ESCAPE);
    });
    EXPECT_EQ(studio.send(UWM_OPTIONS), 0);
    EXPECT_EQ(caption, "Options");
    EXPECT_EQ(studio.session().audioOptions.exportFormatType, 0);
    std::string stored;
    EXPECT_TRUE(regReadString(RegHive::CurrentUser, "OptionsExportFormatType", stored));
    EXPECT_EQ(stored, "0");
}
