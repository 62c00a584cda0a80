#include "dialogs/DlgSessionLength.h"

#include "DialogStage.h"
#include "HelpViewStage.h"
#include "platform/window/DocView.h"
#include "ui/AppView.h"
#include "ui/ControlTime.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <memory>

using dialogtest::DialogStage;

namespace {

constexpr int kTimeId = 1233;
constexpr int kHelpId = 1244;

CUiControlTime* timeBox(CDlgSessionLength& dialog) {
    return dynamic_cast<CUiControlTime*>(dialog.GetDlgItem(kTimeId));
}

void typeTime(DialogStage& stage, CDlgSessionLength& dialog, const std::string& digits) {
    stage.clickItem(dialog, kTimeId);
    for (char digit : digits)
        stage.host.key(static_cast<UINT>(digit));
}

} // namespace

// The time box commits (here with Enter) and the dialog brings the length into
// 10 seconds .. 24 hours, saying why; OK then returns it.
TEST(DlgSessionLengthTest, ACommittedTimeIsKeptWithinTenSecondsAndTwentyFourHours) {
    struct Case {
        const char* digits;
        const char* message;
        const char* shown;
        int length;
    };
    const Case cases[] = {
        {"000005", "Sessions should be at least 10 seconds long.", "00:00:10", 10},
        {"240000", "", "24:00:00", 86400},
        {"243000", "Sessions can be up to 24 hours long.", "24:00:00", 86400},
        {"013020", "", "01:30:20", 5420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        DialogStage stage;
        CDlgSessionLength dialog;
        dialog.m_pParentWnd = &stage.owner;
        dialog.length = 1200;
        DialogStage::Box box;
        std::string shown;
        stage.host.whenIdle([&] {
            typeTime(stage, dialog, c.digits);
            stage.answerBox(box);
            stage.host.key(VK_RETURN);
            shown = timeBox(dialog)->getShownText();
            stage.clickItem(dialog, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(box.shown, *c.message != '\0');
        if (box.shown) {
            EXPECT_EQ(box.title, "Session");
            EXPECT_EQ(box.text, c.message);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog.length, c.length);
    }
}

// OK takes the focus from the box, which commits: 00:00:05 still becomes 10 seconds.
TEST(DlgSessionLengthTest, OkCommitsTheBoxThroughTheFocusLoss) {
    DialogStage stage;
    CDlgSessionLength dialog;
    dialog.m_pParentWnd = &stage.owner;
    dialog.length = 600;
    DialogStage::Box box;
    stage.host.whenIdle([&] {
        typeTime(stage, dialog, "000005");
        stage.answerBox(box);
        stage.clickItem(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(box.text, "Sessions should be at least 10 seconds long.");
    EXPECT_EQ(dialog.length, 10);
}

TEST(DlgSessionLengthTest, ATwentyFourHourSessionOpensShowingIt) {
    DialogStage stage;
    CDlgSessionLength dialog;
    dialog.m_pParentWnd = &stage.owner;
    dialog.length = 86400;
    std::string shown, windowText;
    stage.host.whenIdle([&] {
        shown = timeBox(dialog)->getShownText();
        windowText = timeBox(dialog)->GetWindowTextString();
        // A click into the box and then OK commits what it shows.
        stage.clickItem(dialog, kTimeId);
        stage.clickItem(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, "24:00:00");
    EXPECT_EQ(windowText, "24:00:00");
    EXPECT_EQ(dialog.length, 86400);
}

TEST(DlgSessionLengthTest, HelpAsksTheMainViewForTheSessionLengthTopic) {
    DialogStage stage;
    dialogtest::HelpViewStage main;
    CDlgSessionLength dialog;
    dialog.length = 1200;
    stage.host.whenIdle([&] {
        stage.clickItem(dialog, kHelpId);
        stage.clickItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(main.topics(), std::vector<std::string>{"SessionLength"});
    EXPECT_EQ(dialog.length, 1200);
}
