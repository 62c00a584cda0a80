// The about box, the name entry, the notes and the transcript, run modally on the test host.
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgGetName.h"
#include "dialogs/DlgNotes.h"
#include "dialogs/DlgVoiceTexts.h"
#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

using platform::testhost::TestHost;

namespace {

// The tests declare it after the TestHost, so it is destructed first and its window is destroyed
// while the host still exists.
struct Owner {
    CWnd window;
    Owner() {
        window.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
    }
    ~Owner() { window.DestroyWindow(); }
};

// Works in screen coordinates, as GetWindowRect gives them. ASSERT_NE leaves this helper alone:
// after a missing item the caller carries on, and nothing has been clicked.
void clickItem(TestHost& host, CWnd& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    ASSERT_NE(item, nullptr) << id;
    CRect rect;
    item->GetWindowRect(&rect);
    host.click(rect.CenterPoint());
}

} // namespace

TEST(SmallDialogsTest, AboutShowsTheProgramsMajorAndMinorVersion) {
    TestHost host;
    Owner owner;
    CDlgAbout about(&owner.window);
    std::string shown;
    // DoModal returns only once the dialog has ended, so the steps that read the label and press
    // OK are queued before it and run inside its loop.
    host.whenIdle([&] {
        if (auto* label = dynamic_cast<CUiControlLabel*>(about.GetDlgItem(1138)))
            shown = label->getText();
        clickItem(host, about, IDOK);
    });
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(shown, "Version: 7.9");
}

TEST(SmallDialogsTest, NameEntryTakesEnterButStaysOpenUntilOkAndCancelKeepsTheOldName) {
    struct Case {
        const char* name;
        bool ok;
        std::intptr_t result;
        std::string stored;
    };
    // Both cases expect the typed name: Enter has already stored it in dialog.name, so the Cancel
    // that follows changes the result to IDCANCEL but does not bring "Tone" back.
    const Case cases[] = {{"ok", true, IDOK, "Evening rain"},
                          {"cancel after enter", false, IDCANCEL, "Evening rain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        Owner owner;
        CDlgGetName dialog(&owner.window);
        dialog.prompt = "Enter track name";
        dialog.name = "Tone";
        std::string prompt;
        bool openAfterEnter = false;
        host.whenIdle([&] {
            if (auto* label = dynamic_cast<CUiControlLabel*>(dialog.GetDlgItem(1040)))
                prompt = label->getText();
            auto* edit = dynamic_cast<CUiControlEdit*>(dialog.GetDlgItem(1266));
            ASSERT_NE(edit, nullptr);
            CRect rect;
            edit->GetWindowRect(&rect);
            host.click(rect.CenterPoint());
            // The stored name must be exactly this text, so typing has to replace the initial
            // "Tone" and not add to it.
            host.type("Evening rain");
            host.key(VK_RETURN);
            // Lets the messages from the Enter be handled first; otherwise the visibility read
            // next could still be the state before it.
            host.pump();
            openAfterEnter = dialog.IsWindowVisible() != FALSE;
            clickItem(host, dialog, c.ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(prompt, "Enter track name");
        EXPECT_TRUE(openAfterEnter);
        EXPECT_EQ(dialog.name, c.stored);
    }
}

TEST(SmallDialogsTest, NameEntryNotCentredOpensJustRightOfAndBelowThePointer) {
    TestHost host;
    Owner owner;
    host.moveTo(CPoint(300, 200));
    CDlgGetName dialog(&owner.window);
    dialog.centred = false;
    CRect placed;
    host.whenIdle([&] {
        dialog.GetWindowRect(&placed);
        clickItem(host, dialog, IDCANCEL);
    });
    dialog.DoModal();
    // The pointer stands at (300, 200) and the corner is expected 10 pixels further on both axes:
    // 300 + 10 = 310, 200 + 10 = 210.
    EXPECT_EQ(placed.TopLeft(), CPoint(310, 210));
    // The size is the template's.
    CDlgGetName centred(&owner.window);
    CRect centredRect;
    host.whenIdle([&] {
        centred.GetWindowRect(&centredRect);
        clickItem(host, centred, IDCANCEL);
    });
    centred.DoModal();
    EXPECT_EQ(placed.Size(), centredRect.Size());
    EXPECT_NE(centredRect.TopLeft(), placed.TopLeft());
}

TEST(SmallDialogsTest, NotesKeepTheTextHoweverTheDialogCloses) {
    struct Case {
        const char* name;
        bool escape;
    };
    for (const Case& c : {Case{"escape", true}, Case{"close", false}}) {
        SCOPED_TRACE(c.name);
        TestHost host;
        Owner owner;
        std::string notes = "Breathe.";
        CDlgNotes dialog(notes, &owner.window);
        bool focused = false;
        host.whenIdle([&] {
            CWnd* edit = dialog.GetDlgItem(1014);
            // Read before any click or key: the edit must have the focus from the start, or the
            // typing below would miss it.
            focused = edit && CWnd::GetFocus() == edit;
            // Puts the caret behind the last character, so that "Breathe." and " Slowly." join in
            // the expected order.
            host.key(VK_END);
            host.type(" Slowly.");
            if (c.escape)
                host.key(VK_ESCAPE);
            else
                clickItem(host, dialog, IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_TRUE(focused);
        EXPECT_EQ(notes, "Breathe. Slowly.");
    }
}

// The notes are written on the grey of the box around them, not on white.
TEST(SmallDialogsTest, NotesAreWrittenOnTheGreyOfTheirBox) {
    TestHost host;
    Owner owner;
    std::string notes = "Breathe.";
    CDlgNotes dialog(notes, &owner.window);
    COLORREF inside = 0, box = 0;
    host.whenIdle([&] {
        CWnd* edit = dialog.GetDlgItem(1014);
        ASSERT_NE(edit, nullptr);
        CRect rect;
        edit->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        // One sample lies 10 pixels inside the edit's lower right corner, away from the short text
        // at the start, the other 2 pixels outside it. Both need the dialog's client coordinates,
        // hence the conversion above.
        inside = host.pixel(dialog.m_hWnd, rect.right - 10, rect.bottom - 10);
        box = host.pixel(dialog.m_hWnd, rect.right + 2, rect.bottom + 2);
        clickItem(host, dialog, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(inside, RGB(200, 200, 200));
    EXPECT_EQ(box, RGB(200, 200, 200));
}

TEST(SmallDialogsTest, TranscriptCopiesTheWholeTextAndLeavesNothingSelected) {
    TestHost host;
    Owner owner;
    const std::string text = "Scripts and Suggestions\r\n=======================\r\n\r\nrain\r\n";
    CDlgVoiceTexts dialog(text, &owner.window);
    int start = -1, end = -1;
    bool readOnly = false;
    host.whenIdle([&] {
        auto* edit = static_cast<CEdit*>(dialog.GetDlgItem(1014));
        readOnly = (edit->GetStyle() & ES_READONLY) != 0;
        clickItem(host, dialog, CDlgVoiceTexts::kCopyId);
        // Read after the copy and before OK ends the dialog. Equal ends mean an empty selection, a
        // bare caret.
        edit->GetSel(start, end);
        clickItem(host, dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(host.fakes.clipboard->text, text);
    EXPECT_EQ(start, end);
}
