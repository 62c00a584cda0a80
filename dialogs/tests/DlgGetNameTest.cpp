/*
 * Runs the modal name dialog twice on a test host, once ended with OK and once with Cancel. The
 * idle callback is queued before DoModal, because DoModal returns only after that callback has
 * ended the dialog. Inside it the dialog is found as the active window and typed into, and what it
 * showed is copied into locals that are checked once DoModal is back.
 */
#include "dialogs/DlgGetName.h"

#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

TEST(DlgGetName, OkStoresTheTextCancelKeepsTheNameAndAnUncentredBoxOpensAtThePointer) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        platform::testhost::TestHost host;
        host.moveTo(CPoint(300, 200));
        CDlgGetName dialog;
        dialog.centred = false;
        dialog.prompt = "Enter preset name";
        dialog.name = "Calm";
        CRect placed;
        std::string shownName;
        std::string afterEnter;
        host.whenIdle([&] {
            auto* entry = dynamic_cast<CDlgGetName*>(CWnd::FromHandle(host.activeWindow()));
            ASSERT_NE(entry, nullptr);
            entry->GetWindowRect(&placed);
            shownName = entry->nameBox().getText();
            // The caret goes behind Calm first, so that the typed letters are appended and give
            // Calmer.
            host.key(VK_END);
            host.type("er");
            // Enter in the box stores the text and keeps the dialog open.
            if (ok)
                host.key(VK_RETURN);
            afterEnter = entry->name;
            entry->SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        const auto result = dialog.DoModal();
        EXPECT_EQ(result, ok ? IDOK : IDCANCEL);
        CPoint pointer;
        GetCursorPos(&pointer);
        // The pointer has stayed at (300, 200), so the box's corner is expected at (310, 210).
        EXPECT_EQ(placed.TopLeft(), CPoint(pointer.x + 10, pointer.y + 10));
        EXPECT_EQ(shownName, "Calm");
        EXPECT_EQ(afterEnter, ok ? "Calmer" : "Calm");
        EXPECT_EQ(dialog.name, ok ? "Calmer" : "Calm");
    }
}
