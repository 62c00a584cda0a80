/*
 * Exports one tone segment through the real mixer while its property rows are edited by simulated
 * clicks and keys, and measures what the sound does. An edit travels from the row into the tone's
 * property, and the next block pulled from the mixer must already carry it. The stage owns the
 * document, both panels and the mixer; startExport has to succeed before the first pull. Pitch is
 * checked by the peak frequency of a block, loudness by its RMS.
 */
#include "dialogs/properties/DlgPropertiesTop.h"
#include "dialogs/properties/DlgSegmentTone.h"

#include "core/engine/AudioMixer.h"
#include "core/engine/MixerStartParams.h"
#include "core/model/SegmentTone.h"
#include "dialogs/properties/tests/PanelStage.h"
#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kBlock = 1764; // 40 ms

// A tone session exported block by block while its panels edit it, as playback would.
struct LiveStage : panels_test::Stage {
    CDlgSegmentTone tonePanel;
    CDlgPropertiesTop header;
    CSegmentTone* tone = nullptr;
    CAudioMixer mixer;

    LiveStage() {
        doc.length = 20;
        const int track = doc.tracks.addTrack(-1, TypeTrack::Tone);
        auto segment = std::make_unique<CSegmentTone>();
        // The raw pointer is taken before ownership moves to the track, so it is good only while
        // the segment stays in the document.
        tone = segment.get();
        tone->start = 0;
        // The test pulls eight blocks, 8 * 40 = 320 ms, which stays inside this one second. With
        // both fades at zero, the level changes only by an edit.
        tone->end = 1;
        tone->fadeInSeconds = 0;
        tone->fadeOutSeconds = 0;
        tone->carrier.setValue(240);
        tone->overtones.setValue(0);
        tone->volume.setValue(50);
        doc.tracks.getTrack(track).segments.insertSegment(std::move(segment));
        // The view answers the panels' selection questions from these two fields.
        view->selectedTrack = track;
        view->selectedIndex = 0;
        for (CDlgPropertiesBase* panel : {static_cast<CDlgPropertiesBase*>(&tonePanel),
                                          static_cast<CDlgPropertiesBase*>(&header)}) {
            panel->Create(panel == &header ? kDlgPropertiesTopTemplate : kDlgSegmentToneTemplate,
                          &holder);
            panel->setDocument(&doc);
            panel->MoveWindow(0, panel == &header ? 0 : 300, 360, 260);
            panel->ShowWindow(SW_SHOW);
            panel->setSegment(tone);
        }
        doc.isPlaying = true;
        tonePanel.changePlayState();
        header.changePlayState();
    }
    ~LiveStage() { mixer.stopExport(); }
    std::vector<double> pull() {
        // Samples are interleaved in two channels, so frame i has its left sample at 2 * i. A
        // short pull gives a shorter result.
        std::vector<float> block(2 * kBlock);
        const unsigned frames = mixer.pullBlock(block.data(), kBlock);
        std::vector<double> left;
        for (unsigned i = 0; i < frames; ++i)
            left.push_back(block[2 * i]);
        return left;
    }
    void type(CUiProperty& row, const std::string& text) {
        host.click(screenCentre(row.valueBox()));
        host.key(VK_END);
        // Eight backspaces from the end empty the box only if it shows at most eight characters.
        for (int i = 0; i < 8; ++i)
            host.key(VK_BACK);
        host.type(text);
        host.key(VK_RETURN);
    }
};

TEST(LiveValues, RowEditsReachTheNextMixerBlock) {
    LiveStage stage;
    ASSERT_TRUE(stage.mixer.startExport(makeSessionStartParams(stage.doc, kRate)));
    std::vector<double> block;
    for (int i = 0; i < 5; ++i)
        block = stage.pull();
    EXPECT_NEAR(testsupport::tonePeakFrequency(block, 150, 700, kRate), 240, 1);
    const double level50 = testsupport::rms(block);

    stage.type(stage.tonePanel.carrierRow(), "440");
    EXPECT_EQ(stage.tone->carrier.getValue(), 440);
    block = stage.pull();
    EXPECT_NEAR(testsupport::tonePeakFrequency(block, 150, 700, kRate), 440, 1);
    EXPECT_NEAR(testsupport::rms(block), level50, level50 * 0.02);

    stage.type(stage.header.volumeRow(), "10");
    EXPECT_EQ(stage.tone->volume.getValue(), 10);
    block = stage.pull();
    // From 50 to 10 is a fifth of the amplitude: 20 * log10(0.2) = -13.98 dB.
    EXPECT_NEAR(testsupport::toDb(testsupport::rms(block) / level50), -13.98, 0.3);

    // A slider move is a whole step of the same value.
    CUiControlSlider& slider = stage.tonePanel.carrierRow().slider();
    slider.SetPos(300);
    stage.tonePanel.carrierRow().SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 300),
                                             reinterpret_cast<LPARAM>(slider.m_hWnd));
    block = stage.pull();
    EXPECT_NEAR(testsupport::tonePeakFrequency(block, 150, 700, kRate), 300, 1);
}

} // namespace
