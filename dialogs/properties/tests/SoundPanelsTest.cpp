/*
 * Checks the tone, noise and breathwork panels on a real window, each bound to a segment that
 * lives in the test itself. Binding fills the rows with the segment's properties and sets the
 * choice list; a choice goes back into the segment and marks the session modified. During playback
 * the rows stay open to edits while the choice lists are locked. The last test checks the layout
 * after the panel has been widened.
 */
#include "dialogs/properties/DlgSegmentBreathwork.h"
#include "dialogs/properties/DlgSegmentNoise.h"
#include "dialogs/properties/DlgSegmentTone.h"

#include "core/model/SegmentBreathwork.h"
#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "dialogs/properties/tests/PanelStage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class Panel> using SoundStage = panels_test::PanelOnStage<Panel>;

// Keeps the order of the arguments, so a comparison also catches rows whose labels were swapped.
std::vector<std::string> labelsOf(std::initializer_list<CUiProperty*> rows) {
    std::vector<std::string> labels;
    for (CUiProperty* row : rows)
        labels.push_back(row->label().getText());
    return labels;
}

TEST(SoundPanels, ToneRowsBindAndStayLiveWhilePlaying) {
    SoundStage<CDlgSegmentTone> stage(kDlgSegmentToneTemplate);
    CSegmentTone tone;
    stage.panel.setSegment(&tone);
    EXPECT_EQ(stage.panel.carrierRow().property(), &tone.carrier);
    EXPECT_EQ(stage.panel.overtonesRow().property(), &tone.overtones);
    EXPECT_EQ(labelsOf({&stage.panel.carrierRow(), &stage.panel.overtonesRow()}),
              (std::vector<std::string>{"Carrier (Hz)", "Overtones"}));
    // Overtones stay a constant.
    EXPECT_TRUE(stage.panel.carrierRow().modeButton().IsWindowVisible());
    EXPECT_FALSE(stage.panel.overtonesRow().modeButton().IsWindowVisible());
    // Playing comes first, then stopped, so the rows are checked after a change in each direction.
    for (bool playing : {true, false}) {
        stage.play(playing);
        for (CUiProperty* row : {&stage.panel.carrierRow(), &stage.panel.overtonesRow()}) {
            EXPECT_TRUE(row->IsWindowEnabled());
            EXPECT_TRUE(row->valueBox().IsWindowEnabled());
            EXPECT_FALSE(row->isLocked());
        }
    }
    stage.panel.setSegment(nullptr);
    EXPECT_EQ(stage.panel.carrierRow().property(), nullptr);
    EXPECT_EQ(stage.panel.overtonesRow().property(), nullptr);
}

TEST(SoundPanels, NoiseTypeListLocksWhilePlayingAndSetsTheColour) {
    SoundStage<CDlgSegmentNoise> stage(kDlgSegmentNoiseTemplate);
    CUiControlDroplist& list = stage.panel.choiceList();
    ASSERT_EQ(list.GetCount(), 3);
    std::string text;
    // Read before a segment is bound: this is the choice an unbound panel starts with.
    list.GetLBText(list.GetCurSel(), text);
    EXPECT_EQ(text, "Pink noise");

    CSegmentNoise noise;
    noise.colour = 2;
    stage.panel.setSegment(&noise);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(labelsOf({&stage.panel.row(0), &stage.panel.row(1), &stage.panel.row(2),
                        &stage.panel.row(3)}),
              (std::vector<std::string>{"Smoothness (%)", "Filter (%)", "Frequency (Hz)",
                                        "Sharpness (%)"}));
    stage.play(true);
    // Only the list is locked during playback; the four sliders must go on working.
    EXPECT_FALSE(list.IsWindowEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(stage.panel.row(i).slider().IsWindowEnabled()) << i;
    stage.play(false);
    EXPECT_TRUE(list.IsWindowEnabled());

    stage.choose(list, 0);
    EXPECT_EQ(noise.colour, 0);
    EXPECT_TRUE(stage.doc.isSessionModified());
}

TEST(SoundPanels, BreathworkPatternListAndFiveLiveRows) {
    SoundStage<CDlgSegmentBreathwork> stage(kDlgSegmentBreathworkTemplate);
    CUiControlDroplist& list = stage.panel.choiceList();
    ASSERT_EQ(list.GetCount(), kBreathPatternCount);
    std::string last;
    // Entries count from zero, so this is the tenth pattern.
    list.GetLBText(9, last);
    EXPECT_EQ(last, "Pattern 1 : 1 : 1 : 1  Square Breath");

    CSegmentBreathwork breath;
    breath.pattern = 6;
    stage.panel.setSegment(&breath);
    EXPECT_EQ(list.GetCurSel(), 6);
    // Rows are compared by the address of the property, in the order shown on the panel, so a row
    // bound to its neighbour's value fails.
    const std::vector<CSmartProperty*> bound = {&breath.cycle, &breath.voice, &breath.breathing,
                                                &breath.heartbeatLevel, &breath.heartbeatRate};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stage.panel.row(i).property(), bound[i]) << i;
    EXPECT_EQ(stage.panel.row(4).label().getText(), "Heartbeat (BPM)");

    stage.play(true);
    EXPECT_FALSE(list.IsWindowEnabled());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(stage.panel.row(i).isLocked()) << i;
    stage.play(false);
    stage.choose(list, 3);
    EXPECT_EQ(breath.pattern, 3);
    EXPECT_TRUE(stage.doc.isSessionModified());
}

TEST(SoundPanels, RowsAndListsFollowThePanelWidth) {
    SoundStage<CDlgSegmentBreathwork> stage(kDlgSegmentBreathworkTemplate);
    CSegmentBreathwork breath;
    stage.panel.setSegment(&breath);
    // Wider than the 360 the stage gave it, so the children have to move with the new width.
    stage.panel.MoveWindow(0, 0, 500, 300);
    // Window rectangles come in screen coordinates; turning them into the panel's own makes them
    // comparable with its width of 500.
    const auto rectOf = [&](const CWnd& child) {
        CRect rect;
        child.GetWindowRect(&rect);
        stage.panel.ScreenToClient(&rect);
        return rect;
    };
    const CRect first = rectOf(stage.panel.row(0));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rectOf(stage.panel.row(i)).left, first.left) << i;
        // The right margin equals the left one: a row starting at 10 has to end at 490.
        EXPECT_EQ(rectOf(stage.panel.row(i)).right, 500 - first.left) << i;
    }
    const CRect list = rectOf(stage.panel.choiceList());
    // The list lines up with the part of a row after its label and ends at the same right edge.
    EXPECT_EQ(list.left, first.left + stage.panel.row(0).getLabelWidth());
    EXPECT_EQ(list.right, 500 - first.left);
}

} // namespace
