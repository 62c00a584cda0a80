#include "core/engine/LanePool.h"

#include "MixerTestSession.h"
#include "core/base/Random.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ThreadCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Tracks whose lanes could share what they draw and step: random walks, modulation that
// reads the session steppers, overlapping segments on both lanes of a track, a gap, a
// muted track, noise and tones with overtones.
void buildBusySession(CMixerTestSession& session) {
    session.brainwaveCurve.setPoints({{0.0, 0.03}, {0.5, 0.2}, {1.0, 0.08}});
    session.bilateralCurve.setPoints({{0.0, 0.01}, {0.6, 0.3}, {1.0, 0.02}});
    for (int t = 0; t < 4; ++t) {
        const int track = session.addTrack(TypeTrack::Tone);
        CSegmentTone& first = session.addTone(track, 0.3 * t, 6.0 + t, 180.0 + 40 * t, 2 * t);
        CSegmentTone& second = session.addTone(track, 4.0, 9.5 - 0.5 * t, 500.0 - 30 * t, t);
        for (CSegmentTone* tone : {&first, &second}) {
            tone->volume.setMode(TypePropertyMode::AutoGraph);
            tone->stereo.setMode(TypePropertyMode::AutoGraph);
            tone->brainwaves.enabled = true;
            tone->bilateral.enabled = t % 2 == 1;
        }
        first.carrier.setMode(TypePropertyMode::AutoGraph);
    }
    for (int t = 0; t < 2; ++t) {
        const int track = session.addTrack(TypeTrack::Noise);
        auto& noise = session.addSegment<CSegmentNoise>(track, 1.0 + t, 8.0);
        noise.colour = t;
        noise.volume.setMode(TypePropertyMode::AutoGraph);
        noise.bilateral.enabled = true;
    }
    session.tracks.getTrack(2).mute = true;
}

struct MixerRun {
    std::vector<float> frames;
    std::vector<std::string> errors;
};

MixerRun renderOn(int threads, double startFraction, unsigned pull,
                  void (*build)(CMixerTestSession&)) {
    // Segments seed their walks when they start: the same seed for every run.
    fixRandomSeed(99);
    seedRandomWith(99);
    CMixerTestSession session;
    build(session);
    CMixerStartParams params = session.params(startFraction);
    params.renderThreads = threads;
    CAudioMixer mixer;
    MixerRun run;
    EXPECT_TRUE(mixer.startExport(params));
    std::vector<float> block(2 * kMixerBlockFrames);
    while (unsigned frames = mixer.pullBlock(block.data(), pull)) {
        run.frames.insert(run.frames.end(), block.begin(), block.begin() + 2 * frames);
    }
    mixer.stopExport();
    run.errors = session.errors;
    return run;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

} // namespace

TEST(MixerLanePool, EveryTaskOfEveryRoundRunsOnceAndTheWorkersEndWithTheStop) {
    // A sanitizer starts a helper thread of its own once the process makes its first thread.
    std::thread([] {}).join();
    const std::size_t threadsBefore = testsupport::threadCount();
    constexpr int kThreads = 4;
    constexpr int kMostTasks = 9;
    std::atomic<int> counts[kMostTasks] = {};
    std::mutex idsLock;
    std::set<std::thread::id> ids;
    {
        CLanePool pool;
        ASSERT_TRUE(pool.start(kThreads, [&](int task) {
            counts[task].fetch_add(1);
            const std::lock_guard lock(idsLock);
            ids.insert(std::this_thread::get_id());
        }));
        EXPECT_EQ(pool.workerCount(), kThreads - 1);
        EXPECT_EQ(testsupport::threadCount(), threadsBefore + kThreads - 1);
        int expected[kMostTasks] = {};
        for (int round = 0; round < 3000; ++round) {
            const int tasks = 1 + round % kMostTasks;
            pool.run(tasks);
            for (int task = 0; task < tasks; ++task)
                ++expected[task];
            // Every task of the round is done once run returns.
            for (int task = 0; task < kMostTasks; ++task)
                ASSERT_EQ(counts[task].load(), expected[task]) << "round " << round;
        }
        pool.stop();
        EXPECT_EQ(pool.workerCount(), 0);
        EXPECT_EQ(testsupport::threadCountSettled(threadsBefore), threadsBefore);
        // Started again, the pool runs as before.
        ASSERT_TRUE(pool.start(2, [&](int task) { counts[task].fetch_add(1); }));
        pool.run(kMostTasks);
        for (int task = 0; task < kMostTasks; ++task)
            EXPECT_EQ(counts[task].load(), expected[task] + 1);
    }
    EXPECT_EQ(testsupport::threadCountSettled(threadsBefore), threadsBefore)
        << "the destructor stops the workers";
    EXPECT_GE(ids.size(), 1u);
}

// Each lane draws its own random numbers and keeps its own copies of the session steppers,
// so neither the threads nor the order in which the lanes run changes a frame.
TEST(MixerLanePool, LanesOnThreadsGiveTheFramesOfOneThread) {
    struct Case {
        double startFraction;
        unsigned pull;
    };
    const Case cases[] = {{0.0, kMixerBlockFrames}, {0.0, 1000}, {0.37, 7777}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startFraction) + ", pulls of " + std::to_string(c.pull));
        const MixerRun single = renderOn(1, c.startFraction, c.pull, buildBusySession);
        ASSERT_FALSE(single.frames.empty());
        EXPECT_TRUE(single.errors.empty());
        double energy = 0.0;
        for (float v : single.frames)
            energy += static_cast<double>(v) * v;
        EXPECT_GT(energy, 1.0) << "the session sounds";
        for (int threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            const MixerRun pooled = renderOn(threads, c.startFraction, c.pull, buildBusySession);
            EXPECT_TRUE(sameBits(pooled.frames, single.frames));
            EXPECT_TRUE(pooled.errors.empty());
        }
    }
}

// A lane whose generator fails fails the run on a pool as on one thread: the first failure in
// lane order is shown once and the rest of the run is silent.
TEST(MixerLanePool, AFailingLaneFailsTheRunAsOnOneThread) {
    // Without the installed noise clips a noise segment cannot start.
    const testsupport::ScopedVariable data("ORVEN_DATA_DIR",
                                           testsupport::scratchFolder("no-noise-data").string());
    auto build = [](CMixerTestSession& session) {
        for (int t = 0; t < 3; ++t) {
            const int track = session.addTrack(TypeTrack::Tone);
            session.addTone(track, 0.0, 10.0, 200.0 + 100 * t);
        }
        const int noise = session.addTrack(TypeTrack::Noise);
        session.addSegment<CSegmentNoise>(noise, 3.0, 8.0);
        const int later = session.addTrack(TypeTrack::Noise);
        session.addSegment<CSegmentNoise>(later, 3.0, 9.0);
    };
    const MixerRun single = renderOn(1, 0.0, kMixerBlockFrames, build);
    ASSERT_EQ(single.errors.size(), 1u);
    EXPECT_EQ(single.errors[0], "Failed to open the smooth noise sound file.");
    for (int threads : {2, 5}) {
        SCOPED_TRACE(threads);
        const MixerRun pooled = renderOn(threads, 0.0, kMixerBlockFrames, build);
        EXPECT_EQ(pooled.errors, single.errors);
        EXPECT_TRUE(sameBits(pooled.frames, single.frames));
    }
    // The tones sound until the noise starts at 3 s; from then on the run is silent.
    const std::size_t failedAt = 2 * static_cast<std::size_t>(3 * 44100);
    ASSERT_GT(single.frames.size(), failedAt);
    float loudestBefore = 0.0f;
    for (std::size_t i = 0; i < failedAt - 2 * kMixerBlockFrames; ++i)
        loudestBefore = std::max(loudestBefore, std::abs(single.frames[i]));
    EXPECT_GT(loudestBefore, 0.05f);
    for (std::size_t i = failedAt; i < single.frames.size(); ++i)
        ASSERT_EQ(single.frames[i], 0.0f) << "frame " << i / 2;
}
