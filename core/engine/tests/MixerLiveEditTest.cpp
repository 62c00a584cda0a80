#include "core/engine/AudioMixer.h"

#include "MixerTestSession.h"
#include "platform/audio/AudioDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace audio = platform::audio;

namespace {

// A session whose every live value is in motion: curves, random walks and constants of the
// segments, the session curves and the steppers that follow them.
struct CLiveSession : CMixerTestSession {
    CSegmentTone* tone = nullptr;
    CSegmentNoise* noise = nullptr;
    CSegmentTone* solo = nullptr;
    int toneTrack = 0;
    int noiseTrack = 0;
    int soloTrack = 0;

    CLiveSession() {
        length = 4;
        toneTrack = addTrack(TypeTrack::Tone);
        noiseTrack = addTrack(TypeTrack::Noise);
        soloTrack = addTrack(TypeTrack::Tone);
        tone = &addTone(toneTrack, 0.0, 4.0, 220.0, 2);
        noise = &addSegment<CSegmentNoise>(noiseTrack, 0.5, 3.5);
        solo = &addTone(soloTrack, 1.0, 4.0, 330.0);
        tone->volume.setMode(TypePropertyMode::Graph);
        tone->stereo.setMode(TypePropertyMode::AutoGraph);
        tone->brainwaves.enabled = true;
        tone->brainwaves.kind = TypeBrainwave::IsochronicBeat;
        tone->bilateral.enabled = true;
        tone->bilateral.ownRate = true;
        tone->bilateral.rate.setMode(TypePropertyMode::AutoGraph);
        noise->effects.reverb.setMode(TypePropertyMode::Graph);
        noise->filter.setMode(TypePropertyMode::Graph);
    }

    // One round of what the parameter rows, the curve editor and the track headers do.
    void editRound(int i, CAudioMixer& mixer) {
        const double x = (i % 17 + 1) / 18.0;
        const double y = (i % 11) / 10.0;
        for (CGraph* curve :
             {&tone->volume.graph(), &noise->effects.reverb.graph(), &noise->filter.graph(),
              &masterCurve, &brainwaveCurve, &bilateralCurve}) {
            curve->insertPoint({x, y});
            curve->movePoint(1, x / 2, 1.0 - y);
            if (curve->getPointCount() > 6)
                curve->removePoint(2);
            curve->setSmooth(i % 4 == 0);
        }
        tone->carrier.setValue(200.0 + 10.0 * (i % 30));
        tone->overtones.setValue(i % 5);
        tone->brainwaves.strength.setValue(20.0 + i % 60);
        tone->stereo.autoGraph().lower = 10.0 + i % 20;
        tone->stereo.autoGraph().rate = i % kAutoGraphRateCount;
        tone->bilateral.rate.autoGraph().upper = 600.0 + i % 300;
        solo->volume.setMode(i % 3 == 0 ? TypePropertyMode::AutoGraph : TypePropertyMode::Value);
        solo->effects.echo.setValue(i % 100);
        tracks.getTrack(noiseTrack).mute = i % 3 == 1;
        tracks.getTrack(soloTrack).solo = i % 5 == 2;
        mixer.updateLaneStates(tracks);
    }
};

enum class RunKind { Export, Playback };

// Renders the session through one kind of run while another thread edits it; returns the
// frames an export delivered.
std::vector<float> renderWhileEditing(CLiveSession& session, RunKind run) {
    CAudioMixer mixer;
    std::vector<float> frames;
    std::atomic<bool> rendering = true;
    if (run == RunKind::Export) {
        EXPECT_TRUE(mixer.startExport(session.params()));
    } else {
        EXPECT_TRUE(mixer.startPlayback(session.params()));
    }
    std::thread editor([&] {
        // At least a few rounds, then until the run is over.
        for (int i = 0; i < 50 || rendering.load(); ++i)
            session.editRound(i, mixer);
    });
    if (run == RunKind::Export) {
        std::vector<float> block(2 * kMixerBlockFrames);
        while (unsigned count = mixer.pullBlock(block.data(), 5000))
            frames.insert(frames.end(), block.begin(), block.begin() + 2 * count);
    } else {
        while (mixer.isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rendering = false;
    editor.join();
    mixer.stopPlayback();
    return frames;
}

} // namespace

// Live edits while a session renders: the mixer reads every value without a lock, so under
// ThreadSanitizer these runs show any value the mixer reads that is not safe to change.
TEST(MixerLiveEditTest, ValuesCurvesAndMuteSoloChangeWhileASessionRenders) {
    audio::setNullPacing(audio::NullPacing::Unpaced);
    ASSERT_TRUE(audio::initOutput(0, 44100));
    for (RunKind run : {RunKind::Export, RunKind::Playback}) {
        SCOPED_TRACE(run == RunKind::Export ? "export" : "playback");
        CLiveSession session;
        const std::vector<float> frames = renderWhileEditing(session, run);
        EXPECT_TRUE(session.errors.empty());
        EXPECT_FALSE(session.tracks.isUsedByRun());
        if (run == RunKind::Export) {
            ASSERT_GE(frames.size(), 2u * 4 * 44100);
            float peak = 0.0f;
            for (float sample : frames) {
                ASSERT_TRUE(std::isfinite(sample));
                peak = std::max(peak, std::abs(sample));
            }
            EXPECT_GT(peak, 0.01f);
            EXPECT_LT(peak, 4.0f);
        }
    }
    audio::freeOutput();
    audio::setNullPacing(audio::NullPacing::RealTime);
}
