/*
 * Checks one property row, which shows a CSmartProperty as a label, value box, slider, mode button
 * and graph button. Edits enter through the keyboard, a slider message or a command, and the row
 * writes them to the property, then notifies the view and marks the document modified. The tests
 * compare the recorded notes as ordered lists, so both the content and the order of the messages
 * count. RowStage must have created the row and bound a property before an edit can have an
 * effect.
 */
#include "dialogs/properties/UiProperty.h"

#include "core/model/SmartProperty.h"
#include "dialogs/properties/tests/PanelStage.h"
#include "platform/window/Static.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using panels_test::Note;

constexpr UINT kRowId = 20078;

// A row over a placeholder frame of 155 x 21 dialog units on the holder.
struct RowStage : panels_test::Stage {
    CStatic placeholder;
    CUiProperty row;
    CSmartProperty property;

    // The default frame is 233 pixels wide and 34 high, the same width as the first geometry case.
    explicit RowStage(double scale = 1.0, bool modeButton = true, double labelFraction = 0.28,
                      CRect frame = CRect(9, 13, 242, 47))
        : Stage(scale) {
        // The placeholder has to exist before the row, because the row is created from a pointer
        // to it. It lacks WS_VISIBLE, so it does not show itself.
        placeholder.Create("", WS_CHILD, frame, &holder, 1064);
        row.create({&placeholder, labelFraction, 0.15, modeButton, &holder, kRowId});
    }
    // Prepares a bound Value-mode property. The notes and the modified flag are cleared last, so a
    // test sees only what its own actions cause and nothing from the setup.
    void define(double min, double max, const char* format, double value) {
        property.init(TypePropertyMode::Value, "Carrier", "Hz", format, false, min, max);
        property.setValue(value);
        row.bind(&property, 0);
        view->notes.clear();
        doc.clearModified();
    }
    // Replaces the text as a user would: the click gives the box the focus, End moves the caret
    // behind the last character, and the backspaces empty the box before the new text is typed.
    // Twelve backspaces suffice for up to twelve characters; a longer text would leave its
    // beginning behind. Return commits, also when the new text is empty.
    void typeIntoValueBox(const std::string& text) {
        host.click(screenCentre(row.valueBox()));
        host.key(VK_END);
        for (int i = 0; i < 12; ++i)
            host.key(VK_BACK);
        host.type(text);
        host.key(VK_RETURN);
    }
    void slideTo(int position) {
        row.slider().SetPos(position);
        // SetPos only moves the thumb, so the scroll message of a drag is sent by hand. The
        // position travels in the upper 16 bits of the WPARAM and must fit there.
        row.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                        reinterpret_cast<LPARAM>(row.slider().m_hWnd));
    }
    // The notes that an accepted edit leaves, in this order: the view hears of the modification
    // first, then the change is reported with the row's address.
    std::vector<Note> changeNotes() const {
        return {{'v', UWM_SET_MODIFIED, 0},
                {'p', UWM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&row)}};
    }
    // Converts to the row's client coordinates, so the geometry checks do not depend on where the
    // row sits in its holder.
    CRect childRect(const CWnd& child) const {
        CRect rect;
        child.GetWindowRect(&rect);
        row.ScreenToClient(&rect);
        return rect;
    }
};

// Slider and text edits share the same clamping: 150 on 0..100 is stored as 100, and slider
// position 0 on 0.1..100 becomes 0.1. An edit that leaves the number as it was must send no notes
// and leave the document unmodified.
TEST(UiProperty, EditsStoreClampedValuesAndReportEachChange) {
    enum class Action { Slide, Type, Commit };
    // The slide field is used by the Slide action alone, and input by the other two.
    const struct Case {
        const char* name;
        double min, max;
        const char* format;
        double value;
        Action action;
        const char* input;
        int slide;
        double stored;
        const char* shown;
        bool changed;
    } cases[] = {
        {"slider at 0 on 0.1..100", 0.1, 100, "%.2f", 5, Action::Slide, "", 0, 0.1, "0.10", true},
        {"slider in whole steps", 0.1, 100, "%.2f", 5, Action::Slide, "", 42, 42, "42.00", true},
        {"empty box gives the minimum", 20, 20000, "%.0f", 240, Action::Type, "", 0, 20, "20",
         true},
        {"above the range", 0, 100, "%.0f", 50, Action::Type, "150", 0, 100, "100", true},
        {"typed number", 20, 20000, "%.0f", 240, Action::Type, "440", 0, 440, "440", true},
        {"two decimals", 0.1, 100, "%.2f", 4, Action::Type, "7.5", 0, 7.5, "7.50", true},
        {"text that is no number", 0, 100, "%.0f", 50, Action::Commit, "abc", 0, 0, "0", true},
        {"shown text of a rounded value", 0, 100, "%.0f", 90.17, Action::Commit, "90", 0, 90.17,
         "90", false},
        {"the same number", 0, 100, "%.0f", 50, Action::Commit, "50", 0, 50, "50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowStage stage;
        stage.define(c.min, c.max, c.format, c.value);
        switch (c.action) {
        case Action::Slide:
            stage.slideTo(c.slide);
            break;
        case Action::Type:
            stage.typeIntoValueBox(c.input);
            break;
        // Sends the commit message straight to the row without going through the keyboard. The
        // message carries a pointer to the text, which works because SendMessage returns only
        // after the row has handled it. With 90.17 shown as "90", committing "90" must keep 90.17;
        // otherwise merely confirming the box would round the stored value.
        case Action::Commit: {
            std::string text = c.input;
            stage.row.SendMessage(UWM_VALUE_COMMITTED, reinterpret_cast<WPARAM>(&text),
                                  reinterpret_cast<LPARAM>(&stage.row.valueBox()));
            break;
        }
        }
        EXPECT_DOUBLE_EQ(stage.property.getValue(), c.stored);
        EXPECT_EQ(stage.row.valueBox().getText(), c.shown);
        EXPECT_EQ(stage.property.getMode(), TypePropertyMode::Value);
        EXPECT_EQ(stage.view->notes, c.changed ? stage.changeNotes() : std::vector<Note>{});
        EXPECT_EQ(stage.doc.isSessionModified(), c.changed);
        // After a text edit the slider follows with the fraction cut off, so 7.5 puts it at 7.
        // Slides are left out because slideTo has set the position itself.
        if (c.action != Action::Slide) {
            EXPECT_EQ(stage.row.slider().GetPos(), static_cast<int>(c.stored));
        }
    }
}

TEST(UiProperty, ModeCommandsSetModeLetterAndGraphMessage) {
    const struct Case {
        int command;
        int mode;
        const char* letter;
        bool graphNamesProperty;
        bool graphButtonShown;
        const char* graphButtonText;
    } cases[] = {
        {CUiProperty::kSetGraph, TypePropertyMode::Graph, "G", true, true, "Select Graph"},
        {CUiProperty::kSetAutoGraph, TypePropertyMode::AutoGraph, "A", false, true,
         "Edit Auto-Graph"},
        {CUiProperty::kSetValue, TypePropertyMode::Value, "V", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        RowStage stage;
        stage.define(20, 20000, "%.0f", 240);
        // The property starts in Value mode, so it is moved to Graph first to give the Value
        // command something to change.
        if (c.mode == TypePropertyMode::Value)
            stage.property.setMode(TypePropertyMode::Graph);
        // "Set Auto-Graph" runs the random-walk dialog; its close box ends it at once.
        const auto closeAutoGraphDialog = [&] {
            stage.host.whenIdle([&] {
                if (CWnd* dialog = CWnd::FromHandle(stage.host.activeWindow()))
                    dialog->SendMessage(WM_CLOSE);
            });
        };
        // The closer must be queued before the command is sent, because SendMessage does not
        // return while the modal dialog is running.
        if (c.mode == TypePropertyMode::AutoGraph)
            closeAutoGraphDialog();
        stage.row.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.command), 0);
        EXPECT_EQ(stage.property.getMode(), c.mode);
        EXPECT_EQ(stage.row.modeButton().GetWindowTextString(), c.letter);
        // The graph message carries the property's address in Graph mode alone; the other two
        // modes send 0.
        const WPARAM graph = c.graphNamesProperty ? reinterpret_cast<WPARAM>(&stage.property) : 0;
        // The graph message comes before the two change notes, and the comparison depends on that
        // order.
        std::vector<Note> expected{{'v', UWM_SHOW_PROPERTY_GRAPH, graph}};
        for (const Note& note : stage.changeNotes())
            expected.push_back(note);
        EXPECT_EQ(stage.view->notes, expected);
        EXPECT_TRUE(stage.doc.isSessionModified());
        EXPECT_EQ(stage.row.graphButton().IsWindowVisible() != FALSE, c.graphButtonShown);
        // The graph button takes the place of the value box and slider, so they are never visible
        // together with it.
        EXPECT_EQ(stage.row.valueBox().IsWindowVisible() != FALSE, !c.graphButtonShown);
        EXPECT_EQ(stage.row.slider().IsWindowVisible() != FALSE, !c.graphButtonShown);
        if (c.graphButtonText) {
            EXPECT_EQ(stage.row.graphButton().GetWindowTextString(), c.graphButtonText);
        }

        // The graph button repeats the mode's command, and does nothing in Value mode.
        stage.view->notes.clear();
        // In Auto-Graph mode the button opens the dialog again, and that run needs a closer of its
        // own.
        if (c.mode == TypePropertyMode::AutoGraph)
            closeAutoGraphDialog();
        stage.row.SendMessage(WM_COMMAND, CUiProperty::kGraphButtonId, 0);
        EXPECT_EQ(stage.property.getMode(), c.mode);
        // Repeating a command sends the full set of notes again although the mode stays the same.
        EXPECT_EQ(stage.view->notes,
                  c.mode == TypePropertyMode::Value ? std::vector<Note>{} : expected);
        EXPECT_EQ(stage.host.stuckLoops, 0);
    }
}

TEST(UiProperty, ModeButtonMenuChecksTheModeAndSendsTheChoice) {
    RowStage stage;
    stage.define(20, 20000, "%.0f", 240);
    stage.property.setMode(TypePropertyMode::AutoGraph);
    // Setting the mode on the property does not go through the row, so the row is told to refresh
    // itself.
    stage.row.updateMode(0);
    UINT checkedState = 0;
    // This has to be queued in advance, since it must run while the menu is open and waiting for
    // input.
    stage.host.whenIdle([&] {
        // Menu items are indexed by the mode constants, so their order has to match those values.
        // The flags are copied out here to be checked after the menu has closed.
        checkedState = stage.row.modeMenu().data()->items[TypePropertyMode::AutoGraph].flags;
        // The first item, "Set Value".
        stage.host.key(VK_DOWN);
        stage.host.key(VK_RETURN);
    });
    stage.row.SendMessage(WM_COMMAND, CUiProperty::kModeButtonId, 0);
    // Lets a command that the menu has posted reach the row before the mode is checked.
    stage.host.pump();
    EXPECT_TRUE(checkedState & MF_CHECKED);
    EXPECT_EQ(stage.property.getMode(), TypePropertyMode::Value);
    EXPECT_EQ(stage.row.modeButton().GetWindowTextString(), "V");
}

TEST(UiProperty, DrawnCurveSurvivesValueModeAndSliderMoves) {
    RowStage stage;
    stage.define(0, 100, "%.0f", 50);
    stage.row.SendMessage(WM_COMMAND, CUiProperty::kSetGraph, 0);
    // Points are fractions of time and range, so a height of 0.8 on 0..100 stands for 80.
    stage.property.graph().insertPoint({0.25, 0.8});
    stage.property.graph().insertPoint({0.75, 0.1});
    // This is a copy, so later changes to the graph cannot alter what it is compared with.
    const std::vector<CDPoint> drawn = stage.property.graph().getPoints();

    stage.row.SendMessage(WM_COMMAND, CUiProperty::kSetValue, 0);
    stage.slideTo(10);
    EXPECT_EQ(stage.property.getValue(), 10);
    stage.typeIntoValueBox("30");
    EXPECT_EQ(stage.property.getValue(), 30);
    // In Value mode evaluate gives the plain value, 30, and not the 80 that the curve has at this
    // point.
    EXPECT_EQ(stage.property.evaluate(0.25), 30);
    stage.row.SendMessage(WM_COMMAND, CUiProperty::kSetGraph, 0);
    EXPECT_EQ(stage.property.graph().getPoints(), drawn);
    EXPECT_NEAR(stage.property.evaluate(0.25), 80, 1e-9);
}

// Only the state kLocked locks a row; the state 2 behaves like 0. An unlocked row in Graph mode
// still disables its value box and slider, while label and buttons stay usable. Locking disables
// the children in either mode but leaves the row's own window enabled and visible.
TEST(UiProperty, LockedRowKeepsItsWindowEnabledAndItsChildrenNot) {
    const struct Case {
        int mode;
        int lockState;
        bool label, value, slider, mode_button;
    } cases[] = {
        {TypePropertyMode::Value, 0, true, true, true, true},
        {TypePropertyMode::Value, 2, true, true, true, true},
        {TypePropertyMode::Value, CUiProperty::kLocked, false, false, false, false},
        {TypePropertyMode::Graph, 0, true, false, false, true},
        {TypePropertyMode::Graph, CUiProperty::kLocked, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.lockState);
        RowStage stage;
        stage.define(0, 100, "%.0f", 50);
        stage.property.setMode(c.mode);
        stage.row.updateMode(c.lockState);
        EXPECT_TRUE(stage.row.IsWindowEnabled());
        EXPECT_TRUE(stage.row.IsWindowVisible());
        EXPECT_EQ(stage.row.label().IsWindowEnabled() != FALSE, c.label);
        EXPECT_EQ(stage.row.valueBox().IsWindowEnabled() != FALSE, c.value);
        EXPECT_EQ(stage.row.slider().IsWindowEnabled() != FALSE, c.slider);
        EXPECT_EQ(stage.row.modeButton().IsWindowEnabled() != FALSE, c.mode_button);
        EXPECT_EQ(stage.row.graphButton().IsWindowEnabled() != FALSE, c.mode_button);
        // The lock is independent of the mode: an unlocked Graph row has disabled children and
        // still does not count as locked.
        EXPECT_EQ(stage.row.isLocked(), c.lockState == CUiProperty::kLocked);
    }
}

TEST(UiProperty, BindShowsNameUnitAndRangeAndUnbindLetsGo) {
    RowStage stage;
    stage.property.init(TypePropertyMode::Value, "Frequency", "Hz", "%.2f", true, 0.1, 100);
    stage.property.setValue(4);
    EXPECT_EQ(stage.row.graphButton().GetWindowTextString(), "Title");
    stage.row.bind(&stage.property, 0);
    EXPECT_EQ(stage.row.label().getText(), "Frequency (Hz)");
    EXPECT_EQ(stage.row.valueBox().getText(), "4.00");
    // The slider works in whole numbers, so the minimum of 0.1 becomes 0. Storing position 0
    // therefore relies on the clamp to get back to 0.1.
    EXPECT_EQ(stage.row.slider().GetRangeMin(), 0);
    EXPECT_EQ(stage.row.slider().GetRangeMax(), 100);
    EXPECT_EQ(stage.row.slider().GetPos(), 4);

    // Without a unit the label drops the brackets as well. This property is destroyed before the
    // stage, so the row has to let go of it first.
    CSmartProperty overtones;
    overtones.init(TypePropertyMode::Value, "Overtones", "", "%.0f", false, 0, 10);
    stage.row.bind(&overtones, 0);
    EXPECT_EQ(stage.row.label().getText(), "Overtones");

    stage.row.bind(nullptr, 0);
    EXPECT_EQ(stage.row.property(), nullptr);
    // With nothing bound, a commit and a mode command must both be ignored. They would otherwise
    // reach the last bound property, which has to keep its value of 5 and its Value mode.
    std::string text = "7";
    stage.row.SendMessage(UWM_VALUE_COMMITTED, reinterpret_cast<WPARAM>(&text), 0);
    stage.row.SendMessage(WM_COMMAND, CUiProperty::kSetGraph, 0);
    EXPECT_EQ(overtones.getValue(), 5);
    EXPECT_EQ(overtones.getMode(), TypePropertyMode::Value);
    // The notes are not cleared anywhere in this test, so this also proves that binding sends
    // none.
    EXPECT_TRUE(stage.view->notes.empty());
}

// The label takes its fraction of the row width, held between 65 and 120 pixels times the scale.
// At scale 2 a width of 300 gives 84, which is raised to 130, and 1000 at 0.38 gives 380, which is
// lowered to 240.
TEST(UiProperty, GeometryFollowsTheScale) {
    const struct Case {
        double scale;
        int width;
        double labelFraction;
        bool modeButton;
        int labelWidth;
    } cases[] = {
        {1, 233, 0.28, true, 65},   // 0.28 x 233 = 65.2
        {1, 200, 0.28, true, 65},   // raised to the least
        {1, 600, 0.28, false, 120}, // lowered to the most
        {1, 300, 0.38, true, 114},  {2, 466, 0.28, true, 130},
        {2, 300, 0.28, false, 130}, {2, 1000, 0.38, true, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.width);
        RowStage stage(c.scale, c.modeButton, c.labelFraction, CRect(10, 10, 10 + c.width, 52));
        stage.define(0, 100, "%.0f", 50);
        const CRect label = stage.childRect(stage.row.label());
        const CRect value = stage.childRect(stage.row.valueBox());
        const CRect slider = stage.childRect(stage.row.slider());
        const CRect mode = stage.childRect(stage.row.modeButton());
        EXPECT_EQ(label.left, 0);
        EXPECT_EQ(label.Width(), c.labelWidth);
        EXPECT_EQ(stage.row.getLabelWidth(), c.labelWidth);
        EXPECT_EQ(value.left, c.labelWidth);
        EXPECT_EQ(value.Width(), static_cast<int>(50 * c.scale));
        const int margin = static_cast<int>(9 * c.scale);
        EXPECT_EQ(slider.left, value.right + margin);
        // The mode button is a square at the right edge, and without it the slider gains that
        // space. For the 600-pixel row without a button, the value box spans 120 to 170 and the
        // slider 179 to 591.
        const int buttonEdge = c.modeButton ? c.width - mode.Height() : c.width;
        EXPECT_EQ(slider.right, buttonEdge - margin);
        if (c.modeButton) {
            EXPECT_EQ(mode.right, c.width);
            EXPECT_EQ(mode.Width(), mode.Height());
            EXPECT_EQ(mode.Height(), value.Height() + 2);
        }
        EXPECT_EQ(stage.row.modeButton().IsWindowVisible() != FALSE, c.modeButton);
        const CRect graph = stage.childRect(stage.row.graphButton());
        EXPECT_EQ(graph.left, c.labelWidth);
        // The graph button covers the area of value box and slider. Its gap of 8 pixels does not
        // grow with the scale, unlike the slider's margin.
        EXPECT_EQ(graph.right, buttonEdge - 8);
    }
}

} // namespace
