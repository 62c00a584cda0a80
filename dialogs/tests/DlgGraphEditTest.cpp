/*
 * Drives the modal graph value dialog through clicks and keys queued before DoModal, then compares
 * the dialog's public fields with what was typed. The fields are the way in and out: valueText and
 * twoDecimals are set before the dialog runs, and valueText and flatten are read after it ends.
 */
#include "dialogs/DlgGraphEdit.h"

#include "DialogStage.h"
#include "ui/UiControlEdit.h"

#include <gtest/gtest.h>

using dialogtest::DialogStage;

namespace {

// Control ids of the value box and the flatten box, by which the tests find and click them.
constexpr int kValueId = 1259;
constexpr int kFlattenId = 1217;

} // namespace

// Enter commits the value box and leaves the dialog open; OK returns what was committed,
// or what the box shows when it was never committed.
TEST(DlgGraphEditTest, EnterKeepsItOpenAndOkReturnsTheValue) {
    struct Case {
        const char* name;
        bool twoDecimals;
        const char* typed;
        bool enterFirst;
        bool flatten;
        const char* expected;
    };
    // The typed text replaces the 12.00 in the box as a whole, so no expected value holds any of
    // it. With whole numbers the point is dropped and the digits around it stay: 3.5 becomes 35.
    const Case cases[] = {
        {"two decimals, Enter then OK", true, "3.25", true, true, "3.25"},
        {"whole numbers refuse the point", false, "3.5", true, false, "35"},
        {"OK without Enter", true, "7.5", false, false, "7.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogStage stage;
        CDlgGraphEdit dialog;
        dialog.m_pParentWnd = &stage.owner;
        dialog.valueText = "12.00";
        dialog.twoDecimals = c.twoDecimals;
        std::string shownAtStart, afterEnter;
        bool openAfterEnter = false;
        stage.host.whenIdle([&] {
            auto* box = dynamic_cast<CUiControlEdit*>(dialog.GetDlgItem(kValueId));
            ASSERT_NE(box, nullptr);
            shownAtStart = box->GetWindowTextString();
            stage.clickItem(dialog, kValueId);
            stage.host.type(c.typed);
            if (c.enterFirst) {
                stage.host.key(VK_RETURN);
                openAfterEnter = dialog.IsWindowVisible() != FALSE;
                // Read before OK is clicked, so that a value committed by Enter can be told from
                // one that OK takes over.
                afterEnter = dialog.valueText;
            }
            if (c.flatten)
                stage.clickItem(dialog, kFlattenId);
            stage.clickItem(dialog, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The starting text is shown as it was given, with its decimals even where twoDecimals is
        // false.
        EXPECT_EQ(shownAtStart, "12.00");
        if (c.enterFirst) {
            EXPECT_TRUE(openAfterEnter);
            EXPECT_EQ(afterEnter, c.expected);
        }
        EXPECT_EQ(dialog.valueText, c.expected);
        EXPECT_EQ(dialog.flatten, c.flatten);
    }
}

TEST(DlgGraphEditTest, CancelEndsWithoutOk) {
    DialogStage stage;
    CDlgGraphEdit dialog;
    dialog.m_pParentWnd = &stage.owner;
    dialog.valueText = "40";
    stage.host.whenIdle([&] {
        // The first click sets the box and the second clears it, so flatten must end false; a
        // handler that set it to true on each click would fail here.
        stage.clickItem(dialog, kFlattenId);
        stage.clickItem(dialog, kFlattenId);
        stage.clickItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.flatten) << "every click sets it to the box's state";
}
