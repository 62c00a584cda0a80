// The random-walk dialog on its own and as the parameter row opens it.
#include "dialogs/properties/DlgAutoGraph.h"

#include "core/model/SmartProperty.h"
#include "dialogs/properties/tests/PanelStage.h"
#include "platform/window/Static.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using panels_test::Note;

// Window rectangles come in screen coordinates. Turning them into the parent's client coordinates
// lets a control nested inside a row, such as its value box, be compared with a direct child of
// the dialog.
CRect clientRectOf(const CWnd& parent, const CWnd& child) {
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// A walk over Frequency's range: the rows run over 0..100.
CAutoGraph frequencyWalk(double lower, double upper, int rate) {
    CAutoGraph walk;
    walk.min = 0.1;
    walk.max = 100.0;
    walk.lower = lower;
    walk.upper = upper;
    // The rate is also the index in the change-rate list: a walk made with rate 5 is expected to
    // open the dialog with entry 5, "Slower change rate", selected.
    walk.rate = rate;
    return walk;
}

// Adds dialog helpers to the shared stage. Typing and button clicks go through the test host's
// mouse and keyboard, so focus and key handling are exercised too; the rate pick is a message sent
// straight to the dialog.
struct DialogStage : panels_test::Stage {
    // The click gives the value box the focus, End puts the caret behind the last digit so the
    // backspaces can eat the old text, and Enter commits the new one. Enter must not end the
    // dialog as OK would: callers go on to read it and close it their own way.
    void typeInto(CUiProperty& row, const std::string& text) {
        host.click(screenCentre(row.valueBox()));
        host.key(VK_END);
        // Clears up to eight characters, which is ample for limits such as "100". Digits left over
        // would join the typed ones and form another number.
        for (int i = 0; i < 8; ++i)
            host.key(VK_BACK);
        host.type(text);
        host.key(VK_RETURN);
    }
    void pickRate(CDlgAutoGraph& dialog, int rate) {
        // On Windows, setting a combo box selection from code raises no CBN_SELCHANGE, so the
        // notification is sent by hand, with the list's window handle as a real one carries it.
        dialog.rateList().SetCurSel(rate);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgAutoGraph::kRateListId, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(dialog.rateList().m_hWnd));
    }
    void clickItem(const CWnd& dialog, int id) { host.click(screenCentre(*dialog.GetDlgItem(id))); }
    // Runs the dialog over a walk; inside is called once it shows.
    std::intptr_t run(CAutoGraph& walk, const char* name, const char* unit,
                      const std::function<void(CDlgAutoGraph&)>& inside) {
        CDlgAutoGraph dialog(&holder);
        dialog.setAutoGraph(&walk, name, unit);
        // DoModal blocks until the dialog closes, so the callback is queued first and runs while
        // the modal loop is going. It has to close the dialog itself. The dialog object is gone
        // once run returns, while the walk belongs to the caller and can be checked afterwards.
        host.whenIdle([&] { inside(dialog); });
        return dialog.DoModal();
    }
};

TEST(DlgAutoGraph, TemplatePlacesTheRowsOnTheirFramesAndTheListOnTheValueColumn) {
    DialogStage stage;
    CAutoGraph walk = frequencyWalk(4, 12, 5);
    std::string caption, title;
    CRect lowerFrame, upperFrame, lowerRow, upperRow, list;
    int valueLeft = 0;
    // Starts at the failing value, as selected does with -1, so a callback that never ran can't
    // pass for a hidden button.
    bool modeButtonShown = true;
    std::vector<std::string> rates;
    int selected = -1;
    // What the checks need is copied out while the dialog is open, since its windows no longer
    // exist once run has returned.
    stage.run(walk, "Frequency", "Hz", [&](CDlgAutoGraph& dialog) {
        caption = dialog.GetWindowTextString();
        title =
            static_cast<CUiControlLabel*>(dialog.GetDlgItem(CDlgAutoGraph::kTitleId))->getText();
        lowerFrame = clientRectOf(dialog, *dialog.GetDlgItem(CDlgAutoGraph::kLowerFrameId));
        upperFrame = clientRectOf(dialog, *dialog.GetDlgItem(CDlgAutoGraph::kUpperFrameId));
        lowerRow = clientRectOf(dialog, dialog.lowerRow());
        upperRow = clientRectOf(dialog, dialog.upperRow());
        list = clientRectOf(dialog, dialog.rateList());
        valueLeft = clientRectOf(dialog, dialog.lowerRow().valueBox()).left;
        modeButtonShown = dialog.lowerRow().modeButton().IsWindowVisible() ||
                          dialog.upperRow().modeButton().IsWindowVisible();
        for (int i = 0; i < dialog.rateList().GetCount(); ++i) {
            std::string text;
            dialog.rateList().GetLBText(i, text);
            rates.push_back(text);
        }
        selected = dialog.rateList().GetCurSel();
        stage.clickItem(dialog, IDOK);
    });
    EXPECT_EQ(caption, "Auto-Graph");
    EXPECT_EQ(title, "Auto-Graph settings for property: Frequency (Hz)");
    EXPECT_FALSE(lowerFrame.IsRectEmpty());
    EXPECT_EQ(lowerRow, lowerFrame);
    EXPECT_EQ(upperRow, upperFrame);
    // The bottom of a rectangle is exclusive, so this lets the rows touch but not overlap: with a
    // lower row whose bottom is 47, the upper row may start at 47 but not at 46.
    EXPECT_GT(upperRow.top, lowerRow.bottom - 1);
    EXPECT_FALSE(modeButtonShown);
    EXPECT_EQ(list.left, valueLeft);
    EXPECT_GT(list.top, upperRow.bottom - 1);
    const std::vector<std::string> expectedRates{
        "Fastest change rate", "Faster change rate", "Fast change rate",   "Moderate change rate",
        "Slow change rate",    "Slower change rate", "Slowest change rate"};
    EXPECT_EQ(rates, expectedRates);
    EXPECT_EQ(selected, 5);
    EXPECT_EQ(stage.host.stuckLoops, 0);
}

// Closed, the change-rate list is as tall as any drop list of the program, above OK and Help,
// which show whole inside the dialog.
TEST(DlgAutoGraph, TheClosedRateListIsAsTallAsAnyDropListAndOkAndHelpShow) {
    DialogStage stage;
    CAutoGraph walk = frequencyWalk(4, 12, 5);
    CRect list, ok, help, client;
    int dropListHeight = 0;
    stage.run(walk, "Frequency", "Hz", [&](CDlgAutoGraph& dialog) {
        CUiControlDroplist other;
        // Windows takes the height given for a drop list, here 200, to include the dropped part;
        // the window rectangle read next has the closed height. The probe is destroyed before OK
        // is clicked, so the dialog closes with its own controls alone.
        other.create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                     CRect(0, 0, 100, 200), &dialog, 4321);
        dropListHeight = clientRectOf(dialog, other).Height();
        other.DestroyWindow();
        list = clientRectOf(dialog, dialog.rateList());
        ok = clientRectOf(dialog, *dialog.GetDlgItem(IDOK));
        help = clientRectOf(dialog, *dialog.GetDlgItem(CDlgAutoGraph::kHelpId));
        dialog.GetClientRect(&client);
        stage.clickItem(dialog, IDOK);
    });
    // Without this, two lists of height 0 would pass the comparison that follows.
    EXPECT_GT(dropListHeight, 0);
    EXPECT_EQ(list.Height(), dropListHeight);
    for (const CRect& button : {ok, help}) {
        EXPECT_GE(button.top, list.bottom) << "below the list";
        EXPECT_LE(button.bottom, client.bottom) << "inside the dialog";
    }
}

// Limits and slider ends are cut, not rounded: a walk over 0.5..7.5 gives a slider of 0..7 and the
// texts "0" and "7", where rounding 7.5 would give 8. The second case also has an empty unit,
// which must leave no empty brackets in the title or the label.
TEST(DlgAutoGraph, RowsShowTheWalksLimitsOverItsRangeCutToWholeNumbers) {
    const struct Case {
        const char* name;
        const char* unit;
        double min, max, lower, upper;
        const char* lowerLabel;
        const char* lowerText;
        const char* upperText;
        int sliderMin, sliderMax;
        const char* title;
    } cases[] = {
        {"Frequency", "Hz", 0.1, 100, 4, 12, "Lower limit (Hz)", "4", "12", 0, 100,
         "Auto-Graph settings for property: Frequency (Hz)"},
        {"Strength", "", 0.5, 7.5, 0.5, 7.5, "Lower limit", "0", "7", 0, 7,
         "Auto-Graph settings for property: Strength"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogStage stage;
        CAutoGraph walk;
        walk.min = c.min;
        walk.max = c.max;
        walk.lower = c.lower;
        walk.upper = c.upper;
        std::string title, lowerLabel, upperLabel, lowerText, upperText;
        int sliderMin = -1, sliderMax = -1;
        stage.run(walk, c.name, c.unit, [&](CDlgAutoGraph& dialog) {
            title = static_cast<CUiControlLabel*>(dialog.GetDlgItem(CDlgAutoGraph::kTitleId))
                        ->getText();
            lowerLabel = dialog.lowerRow().label().getText();
            upperLabel = dialog.upperRow().label().getText();
            lowerText = dialog.lowerRow().valueBox().getText();
            upperText = dialog.upperRow().valueBox().getText();
            sliderMin = dialog.lowerRow().slider().GetRangeMin();
            sliderMax = dialog.upperRow().slider().GetRangeMax();
            dialog.SendMessage(WM_CLOSE);
        });
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(lowerLabel, c.lowerLabel);
        // Compares the eleven characters of "Upper limit" and leaves out the unit, which differs
        // from case to case.
        EXPECT_EQ(upperLabel.substr(0, 11), "Upper limit");
        EXPECT_EQ(lowerText, c.lowerText);
        EXPECT_EQ(upperText, c.upperText);
        EXPECT_EQ(sliderMin, c.sliderMin);
        EXPECT_EQ(sliderMax, c.sliderMax);
    }
}

// The rows push each other while they are edited. In the first case 20 is typed over a lower limit
// of 4 and passes the upper limit of 12, and typing 60 afterwards sets the upper row to its final
// value. With 50 typed and the upper row left alone, both end at 50; an upper limit of 2 likewise
// brings the lower one down from 4 to 2.
TEST(DlgAutoGraph, LimitsAreStoredOnlyOnOkAndARatePickedStaysWhateverCloses) {
    enum class Close { Ok, Escape, CloseBox };
    const struct Case {
        const char* name;
        const char* lowerTyped; // nullptr leaves the row alone
        const char* upperTyped;
        Close close;
        std::intptr_t result;
        double lower, upper;
        const char* lowerShown;
        const char* upperShown;
    } cases[] = {
        {"typed limits", "20", "60", Close::Ok, IDOK, 20, 60, "20", "60"},
        // Rows of 0..100 over a walk of 0.1..100: clamped first, then coupled.
        {"both rows at 0", "0", "0", Close::Ok, IDOK, 0.1, 0.1, "0", "0"},
        {"lower raised above upper", "50", nullptr, Close::Ok, IDOK, 50, 50, "50", "50"},
        {"upper lowered below lower", nullptr, "2", Close::Ok, IDOK, 2, 2, "2", "2"},
        {"escape", "20", "60", Close::Escape, IDCANCEL, 4, 12, "20", "60"},
        {"close box", "20", "60", Close::CloseBox, IDCANCEL, 4, 12, "20", "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogStage stage;
        CAutoGraph walk = frequencyWalk(4, 12, 3);
        std::string lowerShown, upperShown;
        const std::intptr_t result = stage.run(walk, "Frequency", "Hz", [&](CDlgAutoGraph& dialog) {
            // The walk starts at rate 3, so finding 6 after Escape or the close box shows that a
            // pick is stored at once and not held back for OK.
            stage.pickRate(dialog, 6);
            if (c.lowerTyped)
                stage.typeInto(dialog.lowerRow(), c.lowerTyped);
            if (c.upperTyped)
                stage.typeInto(dialog.upperRow(), c.upperTyped);
            // Read before closing, because a cancelled dialog still shows the typed 20 and 60
            // while the walk keeps 4 and 12.
            lowerShown = dialog.lowerRow().valueBox().getText();
            upperShown = dialog.upperRow().valueBox().getText();
            switch (c.close) {
            case Close::Ok:
                stage.clickItem(dialog, IDOK);
                break;
            case Close::Escape:
                stage.host.key(VK_ESCAPE);
                break;
            case Close::CloseBox:
                dialog.SendMessage(WM_CLOSE);
                break;
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lowerShown, c.lowerShown);
        EXPECT_EQ(upperShown, c.upperShown);
        EXPECT_DOUBLE_EQ(walk.lower, c.lower);
        EXPECT_DOUBLE_EQ(walk.upper, c.upper);
        EXPECT_EQ(walk.rate, 6);
        EXPECT_EQ(stage.host.stuckLoops, 0);
    }
}

TEST(DlgAutoGraph, HelpSendsItsTopicAndKeepsTheDialogOpen) {
    DialogStage stage;
    CAutoGraph walk = frequencyWalk(4, 12, 3);
    bool openAfterHelp = false;
    stage.run(walk, "Frequency", "Hz", [&](CDlgAutoGraph& dialog) {
        stage.clickItem(dialog, CDlgAutoGraph::kHelpId);
        openAfterHelp = dialog.IsWindowVisible() != FALSE;
        dialog.SendMessage(WM_CLOSE);
    });
    EXPECT_TRUE(openAfterHelp);
    EXPECT_EQ(stage.view->helpTopics, std::vector<std::string>{"AutoGraphProperty"});
}

// "Set Auto-Graph" on a row: the dialog edits the property's own walk, and whatever closes
// it the row stays in AutoGraph mode and reports the change.
TEST(DlgAutoGraph, SetAutoGraphOnARowOpensTheDialogOverThePropertysWalk) {
    enum class Close { Ok, Escape, CloseBox };
    const struct Case {
        const char* name;
        int command;
        Close close;
        double lower;
    } cases[] = {
        {"menu item, OK", CUiProperty::kSetAutoGraph, Close::Ok, 30},
        {"menu item, escape", CUiProperty::kSetAutoGraph, Close::Escape, 0.5},
        {"menu item, close box", CUiProperty::kSetAutoGraph, Close::CloseBox, 0.5},
        {"graph button in AutoGraph mode, OK", CUiProperty::kGraphButtonId, Close::Ok, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogStage stage;
        CStatic placeholder;
        // Created without WS_VISIBLE: the frame merely lends its rectangle to the row.
        placeholder.Create("", WS_CHILD, CRect(9, 13, 242, 47), &stage.holder, 1064);
        CUiProperty row;
        row.create({&placeholder, 0.28, 0.15, true, &stage.holder, 20078});
        CSmartProperty property;
        property.init(TypePropertyMode::Value, "Frequency", "Hz", "%.2f", true, 0.1, 100);
        property.setValue(4);
        property.autoGraph().lower = 0.5;
        property.autoGraph().upper = 40;
        // The wide graph button stands in the row in the graph modes, so its case starts in
        // AutoGraph mode before the row is bound. The menu cases start in Value mode and so also
        // prove the switch.
        if (c.command == CUiProperty::kGraphButtonId)
            property.setMode(TypePropertyMode::AutoGraph);
        row.bind(&property, 0);
        stage.view->notes.clear();

        std::string title;
        bool opened = false;
        // Queued before the command is sent, because SendMessage returns only after the modal
        // dialog has closed. The row creates the dialog itself, so the test reaches it through the
        // active window. If another window is active, opened stays false and the check below
        // reports it.
        stage.host.whenIdle([&] {
            auto* dialog =
                dynamic_cast<CDlgAutoGraph*>(CWnd::FromHandle(stage.host.activeWindow()));
            if (!dialog)
                return;
            opened = true;
            title = static_cast<CUiControlLabel*>(dialog->GetDlgItem(CDlgAutoGraph::kTitleId))
                        ->getText();
            stage.typeInto(dialog->lowerRow(), "30");
            switch (c.close) {
            case Close::Ok:
                stage.clickItem(*dialog, IDOK);
                break;
            case Close::Escape:
                stage.host.key(VK_ESCAPE);
                break;
            case Close::CloseBox:
                dialog->SendMessage(WM_CLOSE);
                break;
            }
        });
        row.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.command), 0);

        EXPECT_TRUE(opened);
        EXPECT_EQ(title, "Auto-Graph settings for property: Frequency (Hz)");
        EXPECT_EQ(property.getMode(), TypePropertyMode::AutoGraph);
        EXPECT_EQ(row.modeButton().GetWindowTextString(), "A");
        // OK stores the typed 30, while a cancelled dialog leaves 0.5. The upper limit stays 40
        // either way, since 30 doesn't reach it.
        EXPECT_DOUBLE_EQ(property.autoGraph().lower, c.lower);
        EXPECT_DOUBLE_EQ(property.autoGraph().upper, 40);
        // The dialog's own rows report their edits; the row's three messages come last.
        const std::vector<Note>& notes = stage.view->notes;
        // An assertion that ends the test, because stepping three notes back from the end of a
        // shorter list would be undefined.
        ASSERT_GE(notes.size(), 3u);
        const std::vector<Note> last(notes.end() - 3, notes.end());
        // The last message carries the address of the row, which tells this report apart from
        // those of the two rows inside the dialog.
        const std::vector<Note> expected{
            {'v', UWM_SHOW_PROPERTY_GRAPH, 0},
            {'v', UWM_SET_MODIFIED, 0},
            {'p', UWM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&row)}};
        EXPECT_EQ(last, expected);
        EXPECT_EQ(stage.host.stuckLoops, 0);
        // The property is declared after the row and so is destroyed before it. Taking the window
        // down here does it while the bound property still exists.
        row.DestroyWindow();
    }
}

} // namespace
