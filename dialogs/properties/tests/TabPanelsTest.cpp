/*
 * Puts the brainwave, bilateral and effects tab panels on a test stage and checks how a segment's
 * settings and the play state decide which controls are enabled and which rows are locked. A test
 * binds a segment with setSegment, may then switch playback through stage.play, and reads the
 * controls. The editing parts work a list or check box and read the result back from the segment
 * and the document's modified flag. The panels work on the bound segment itself, so its fields
 * serve as both input and output.
 */
#include "dialogs/properties/DlgPropertiesBilateral.h"
#include "dialogs/properties/DlgPropertiesBrainwaves.h"
#include "dialogs/properties/DlgPropertiesEffects.h"
#include "dialogs/properties/ModulationModes.h"

#include "core/model/SegmentNoise.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "dialogs/properties/tests/PanelStage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

template <class Panel> using TabStage = panels_test::PanelOnStage<Panel>;

std::unique_ptr<CSegment> segmentOf(int kind) {
    return CSegments::createSegment(kind);
}

TEST(ModulationModes, ListPositionsMapOntoEnabledAndOwn) {
    const struct {
        int position;
        bool ownBefore;
        bool enabled;
        bool own;
    } choices[] = {
        {0, true, false, true},  {0, false, false, false}, {1, true, true, false},
        {1, false, true, false}, {2, false, true, true},   {3, true, false, true},
    };
    // Position 0 switches modulation off but keeps the own flag as it was, while 1 clears it and 2
    // sets it. The out-of-range position 3 must neither enable anything nor touch the flag.
    for (const auto& c : choices) {
        CRelaxed<bool> enabled = false;
        CRelaxed<bool> own = c.ownBefore;
        applyModulationModePosition(c.position, enabled, own);
        EXPECT_EQ(enabled.load(), c.enabled) << c.position;
        EXPECT_EQ(own.load(), c.own) << c.position;
    }
    // In the reverse direction the enabled flag wins: a disabled block is at position 0 even when
    // its own flag is set.
    EXPECT_EQ(getModulationModePosition(false, true), 0);
    EXPECT_EQ(getModulationModePosition(true, false), 1);
    EXPECT_EQ(getModulationModePosition(true, true), 2);
}

// Playback disables both lists but leaves the row locks alone. A disabled block locks both rows,
// and the frequency row also needs the own flag. Strength has one more rule: a tone with a
// binaural beat locks it, while noise with the same beat does not, as the first and third cases
// show.
TEST(TabPanels, BrainwaveLocksFollowPlaybackKindAndBlock) {
    const struct Case {
        int kind;
        bool enabled, own;
        int beat;
        bool playing;
        bool modeList, typeList, strengthLocked, frequencyLocked;
    } cases[] = {
        {TypeTrack::Tone, true, false, TypeBrainwave::BinauralBeat, false, true, true, true, true},
        {TypeTrack::Tone, true, true, TypeBrainwave::MonauralBeat, false, true, true, false, false},
        {TypeTrack::Noise, true, false, TypeBrainwave::BinauralBeat, false, true, true, false,
         true},
        {TypeTrack::Noise, false, true, TypeBrainwave::IsochronicBeat, false, true, false, true,
         true},
        {TypeTrack::Noise, true, true, TypeBrainwave::IsochronicBeat, true, false, false, false,
         false},
        {TypeTrack::Tone, true, true, TypeBrainwave::BinauralBeat, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << c.enabled << c.own << c.beat << c.playing);
        TabStage<CDlgPropertiesBrainwaves> stage(kDlgPropertiesBrainwavesTemplate);
        auto segment = segmentOf(c.kind);
        segment->brainwaves.enabled = c.enabled;
        segment->brainwaves.ownFrequency = c.own;
        segment->brainwaves.kind = c.beat;
        // The segment is filled in before it is bound, so the panel reads finished settings. The
        // play state follows, and the checks below see the combined result.
        stage.panel.setSegment(segment.get());
        stage.play(c.playing);
        EXPECT_EQ(stage.panel.modeList().GetCurSel(), getModulationModePosition(c.enabled, c.own));
        EXPECT_EQ(stage.panel.typeList().GetCurSel(), c.beat);
        EXPECT_EQ(stage.panel.modeList().IsWindowEnabled() != FALSE, c.modeList);
        EXPECT_EQ(stage.panel.typeList().IsWindowEnabled() != FALSE, c.typeList);
        EXPECT_EQ(stage.panel.strengthRow().isLocked(), c.strengthLocked);
        EXPECT_EQ(stage.panel.upperRow().isLocked(), c.frequencyLocked);
        EXPECT_EQ(stage.panel.strengthRow().slider().IsWindowEnabled() != FALSE, !c.strengthLocked);
        // The row is bound to the segment's frequency property in every case, so a lock limits
        // editing but does not unbind the row.
        EXPECT_EQ(stage.panel.upperRow().property(), &segment->brainwaves.frequency);
    }
}

TEST(TabPanels, BrainwaveListsEditTheBlock) {
    TabStage<CDlgPropertiesBrainwaves> stage(kDlgPropertiesBrainwavesTemplate);
    CSegmentTone tone;
    tone.brainwaves.enabled = true;
    tone.brainwaves.kind = TypeBrainwave::BinauralBeat;
    stage.panel.setSegment(&tone);
    // No play call has been made yet, so binding alone must already apply the locks.
    EXPECT_TRUE(stage.panel.strengthRow().isLocked());
    stage.choose(stage.panel.typeList(), TypeBrainwave::MonauralBeat);
    EXPECT_EQ(tone.brainwaves.kind.load(), TypeBrainwave::MonauralBeat);
    EXPECT_FALSE(stage.panel.strengthRow().isLocked());
    EXPECT_TRUE(stage.doc.isSessionModified());

    // Position 2 means enabled with an own frequency, which is what unlocks the frequency row.
    stage.choose(stage.panel.modeList(), 2);
    EXPECT_TRUE(tone.brainwaves.ownFrequency.load());
    EXPECT_FALSE(stage.panel.upperRow().isLocked());
    // Switching off keeps ownFrequency set, so the row must lock because the block is disabled and
    // not because the flag was lost.
    stage.choose(stage.panel.modeList(), 0);
    EXPECT_FALSE(tone.brainwaves.enabled.load());
    EXPECT_TRUE(tone.brainwaves.ownFrequency.load());
    EXPECT_TRUE(stage.panel.upperRow().isLocked());
    EXPECT_FALSE(stage.panel.typeList().IsWindowEnabled());
    // A locked row still shows its value. The test sets no frequency, so this is the tone's
    // initial one, printed with two decimals.
    EXPECT_EQ(stage.panel.upperRow().valueBox().getText(), "4.00");
}

// A segment whose kind code no session file may hold.
class StrayKindSegment : public CSegment {
public:
    // The same number appears as trackType(9) in the expected log line, so the two have to change
    // together.
    int getType() const override { return 9; }
};

TEST(TabPanels, BrainwaveLogsAnIllegalKindWithItsAddress) {
    TabStage<CDlgPropertiesBrainwaves> stage(kDlgPropertiesBrainwavesTemplate);
    StrayKindSegment stray;
    stage.panel.setSegment(&stray);
    stage.play(false);
    char expected[200];
    // The address is printed in hexadecimal without a prefix. It goes through uintptr_t to
    // unsigned long long because %llx requires that type.
    std::snprintf(expected, sizeof expected,
                  "Assertion failed - illegal track type in dlgBWE::changePlayState(). "
                  "ptr(%llx) trackType(9).",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&stray)));
    // ASSERT ends the test here when the count is wrong, so the next line cannot index an empty
    // list. It also proves that binding and the play change together log just one line.
    ASSERT_EQ(stage.view->logLines.size(), 1u);
    EXPECT_EQ(stage.view->logLines[0], expected);
}

// The mode list depends on playback alone, and the inverse box needs an enabled block that is not
// playing. Strength locks when the block is disabled, and the rate locks unless both enabled and
// own are set. Playing changes neither lock, as the third and fourth cases show.
TEST(TabPanels, BilateralLocksAndFlags) {
    const struct Case {
        bool enabled, own, playing;
        bool modeList, boxes, strengthLocked, rateLocked;
    } cases[] = {
        {false, true, false, true, false, true, true},
        {true, false, false, true, true, false, true},
        {true, true, false, true, true, false, false},
        {true, true, true, false, false, false, false},
        {false, false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.own << c.playing);
        TabStage<CDlgPropertiesBilateral> stage(kDlgPropertiesBilateralTemplate);
        CSegmentNoise noise;
        noise.bilateral.enabled = c.enabled;
        noise.bilateral.ownRate = c.own;
        noise.bilateral.invert = true;
        stage.panel.setSegment(&noise);
        stage.play(c.playing);
        EXPECT_EQ(stage.panel.modeList().IsWindowEnabled() != FALSE, c.modeList);
        EXPECT_EQ(stage.panel.inverseBox().IsWindowEnabled() != FALSE, c.boxes);
        EXPECT_EQ(stage.panel.strengthRow().isLocked(), c.strengthLocked);
        EXPECT_EQ(stage.panel.upperRow().isLocked(), c.rateLocked);
        // The boxes show the stored flags even while they are disabled: invert was set above,
        // cubic was not.
        EXPECT_EQ(stage.panel.inverseBox().GetCheck(), BST_CHECKED);
        EXPECT_EQ(stage.panel.alternateBox().GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(stage.panel.upperRow().label().getText(), "Rate (CPM)");
    }

    TabStage<CDlgPropertiesBilateral> stage(kDlgPropertiesBilateralTemplate);
    CSegmentNoise noise;
    noise.bilateral.enabled = true;
    stage.panel.setSegment(&noise);
    // The alternate box edits the cubic flag. The click goes to the box's centre on the screen, so
    // it takes the same path as a real mouse click and needs the box to be enabled.
    stage.host.click(stage.screenCentre(stage.panel.alternateBox()));
    EXPECT_TRUE(noise.bilateral.cubic.load());
    EXPECT_TRUE(stage.doc.isSessionModified());
    stage.host.click(stage.screenCentre(stage.panel.alternateBox()));
    EXPECT_FALSE(noise.bilateral.cubic.load());
}

TEST(TabPanels, EffectRowsStayLiveWhilePlaying) {
    TabStage<CDlgPropertiesEffects> stage(kDlgPropertiesEffectsTemplate);
    CSegmentNoise noise;
    stage.panel.setSegment(&noise);
    // The order of this list is the order of the rows, since row i is compared with entry i.
    const std::vector<CSmartProperty*> bound = {
        &noise.effects.enhance, &noise.effects.reverb,    &noise.effects.echo,
        &noise.effects.chorus,  &noise.effects.lowFilter, &noise.effects.highFilter};
    // Playing comes first, so the second pass also covers the return to the stopped state.
    for (bool playing : {true, false}) {
        stage.play(playing);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(stage.panel.row(i).property(), bound[i]) << i;
            EXPECT_FALSE(stage.panel.row(i).isLocked()) << i;
            EXPECT_TRUE(stage.panel.row(i).slider().IsWindowEnabled()) << i;
        }
    }
    // Binding null must release all six properties, or rows would keep pointing into a segment
    // that may be gone.
    stage.panel.setSegment(nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stage.panel.row(i).property(), nullptr) << i;
}

} // namespace
