/*
 * Exercises the session length dialog through clicks and keys, as a user would, and checks both
 * the time box's text and the length handed back. Typing alone changes nothing in the dialog: the
 * time box must first commit, by Enter or by losing the focus, and the dialog then limits the
 * value and may show a message box. The input runs in a callback queued before DoModal, because
 * the modal loop blocks until OK or Cancel. The last test measures the labels instead.
 */
#include "dialogs/DlgSessionLength.h"

#include "DialogStage.h"
#include "HelpViewStage.h"
#include "platform/window/DocView.h"
#include "ui/AppView.h"
#include "ui/Theme.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlTime.h"
#include "ui/UiMessages.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

using dialogtest::DialogStage;

namespace {

constexpr int kTimeId = 1233;
constexpr int kHelpId = 1244;

CUiControlTime* timeBox(CDlgSessionLength& dialog) {
    return dynamic_cast<CUiControlTime*>(dialog.GetDlgItem(kTimeId));
}

// The click gives the box the focus that the keys need. Virtual key codes for 0 to 9 equal their
// character codes, so a digit can be sent as it is. Six digits fill hours, minutes and seconds;
// nothing is committed yet.
void typeTime(DialogStage& stage, CDlgSessionLength& dialog, const std::string& digits) {
    stage.clickItem(dialog, kTimeId);
    for (char digit : digits)
        stage.host.key(static_cast<UINT>(digit));
}

} // namespace

// The time box commits (here with Enter) and the dialog brings the length into
// 10 seconds .. 24 hours, saying why once; OK then returns it.
TEST(DlgSessionLengthTest, ACommittedTimeIsKeptWithinTenSecondsAndTwentyFourHours) {
    struct Case {
        const char* digits;
        const char* message;
        const char* shown;
        int length;
    };
    // Digits read as hhmmss: "013020" is 3600 + 1800 + 20 = 5420 seconds. "240000" is exactly
    // 86400 and passes silently, while "240001" is one second over and is cut back with a message.
    // An empty message means that no box may appear.
    const Case cases[] = {
        {"000005", "Sessions should be at least 10 seconds long.", "00:00:10", 10},
        {"240000", "", "24:00:00", 86400},
        {"243000", "Sessions can be up to 24 hours long.", "24:00:00", 86400},
        {"240001", "Sessions can be up to 24 hours long.", "24:00:00", 86400},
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
            // Queued before Enter, because the message box runs its own loop inside the key call
            // and would otherwise wait unanswered.
            stage.answerBox(box, 3);
            stage.host.key(VK_RETURN);
            // Read before OK is clicked, so it proves that the commit itself already put the
            // corrected time into the box.
            shown = timeBox(dialog)->getShownText();
            stage.clickItem(dialog, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The count is taken after OK, so it also shows that the corrected time does not raise the
        // message a second time.
        EXPECT_EQ(box.count, *c.message != '\0' ? 1 : 0);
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
        // Here the click on OK triggers the message, so the reply has to be ready first. OK must
        // still close the dialog after that interruption, with the corrected length.
        stage.answerBox(box, 3);
        stage.clickItem(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(box.count, 1);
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
        // The upper limit must not wrap to 00:00:00 as a time of day would. The window text is
        // checked as well as the drawn text, and the click with OK shows that committing the value
        // unchanged keeps 86400.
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
    // Makes a main window whose view notes each help topic. Declared after the stage, so it is
    // torn down while the host still exists.
    dialogtest::HelpViewStage main;
    CDlgSessionLength dialog;
    dialog.length = 1200;
    stage.host.whenIdle([&] {
        stage.clickItem(dialog, kHelpId);
        stage.clickItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(main.topics(), std::vector<std::string>{"SessionLength"});
    // Asking for help neither closes the dialog nor alters the length.
    EXPECT_EQ(dialog.length, 1200);
}

// Every label's text fits its rectangle in the label's own font, at the display scales the
// program runs at: nothing is cut off or ended with an ellipsis.
TEST(DlgSessionLengthTest, EveryLabelsTextFitsItsRectangle) {
    constexpr int kPromptId = 1165, kUnitsId = 1166, kExplanationId = 1149;
    const struct Case {
        int id;
        bool multiLine;
    } labels[] = {{kPromptId, false}, {kUnitsId, false}, {kExplanationId, true}};
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        DialogStage stage(scale);
        uitest::ScopedDisplayScale displayScale(scale);
        CDlgSessionLength dialog;
        dialog.m_pParentWnd = &stage.owner;
        dialog.length = 1200;
        struct Measured {
            std::string text;
            CRect rect;
            CSize needed;
        };
        std::vector<Measured> measured;
        // Sizes have to be taken while the dialog is open, since its labels are gone after
        // DoModal. The font is declared outside the loop so that it outlives every device context
        // it is selected into.
        stage.host.whenIdle([&] {
            CFont font;
            createUiFont(font, kUiControlFontSize, false);
            for (const Case& c : labels) {
                auto* label = dynamic_cast<CUiControlLabel*>(dialog.GetDlgItem(c.id));
                ASSERT_NE(label, nullptr) << c.id;
                // A label may hold its text itself or only as window text, so the second is used
                // when the first is empty.
                Measured m{label->getText().empty() ? label->GetWindowTextString()
                                                    : label->getText(),
                           {},
                           {}};
                label->GetClientRect(&m.rect);
                CClientDC dc(label);
                dc.SelectObject(&font);
                if (c.multiLine) {
                    // DT_CALCRECT measures without drawing and returns the height of the text
                    // wrapped to the label's width. The width is thus met by construction, and
                    // only the height can fail for this label.
                    CRect needed(0, 0, m.rect.Width(), 0);
                    m.needed = {m.rect.Width(),
                                dc.DrawText(m.text, &needed, DT_WORDBREAK | DT_CALCRECT)};
                } else {
                    m.needed = dc.GetTextExtent(m.text);
                }
                measured.push_back(m);
            }
            stage.clickItem(dialog, IDCANCEL);
        });
        dialog.DoModal();
        // Guards against a pass with nothing measured, as the loop below would then check no
        // label.
        ASSERT_EQ(measured.size(), std::size(labels));
        for (const Measured& m : measured) {
            SCOPED_TRACE(m.text);
            EXPECT_FALSE(m.text.empty());
            EXPECT_LE(m.needed.cx, m.rect.Width());
            EXPECT_LE(m.needed.cy, m.rect.Height());
        }
    }
}
