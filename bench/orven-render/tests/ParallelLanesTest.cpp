#include "bench/orven-render/ReferenceSessions.h"
#include "core/base/Random.h"
#include "core/model/OrvenDoc.h"
#include "core/model/Segment.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"
#include "testsupport/ThreadCount.h"
#include "testsupport/engine/CollectedMessages.h"
#include "tools/export/ExportRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

using namespace testsupport;

namespace {

constexpr unsigned kExportRate = 8000;
constexpr int kSeconds = 30;
constexpr std::uint32_t kSeed = 20240611;
constexpr int kPoolThreads = 4;

// Lanes that have segments: every other segment of a track shares one.
int lanesWithSegments(const COrvenDoc& doc) {
    int lanes = 0;
    for (int t = 0; t < doc.tracks.getCount(); ++t)
        lanes += std::min(doc.tracks.getTrack(t).segments.getCount(), 2);
    return lanes;
}

// All-kinds with what lanes could share while they render: random walks in every segment
// (each draws as it walks), session curves for the beat and the bilateral rate that move,
// modulation in every segment, and a second tone segment overlapping the first on the
// tone track's other lane.
void makeEveryKindMove(COrvenDoc& doc) {
    doc.brainwaveCurve.setPoints({{0.0, 0.05}, {0.4, 0.3}, {1.0, 0.1}});
    doc.bilateralCurve.setPoints({{0.0, 0.02}, {0.5, 0.2}, {1.0, 0.05}});
    for (int t = 0; t < doc.tracks.getCount(); ++t) {
        CTrack& track = doc.tracks.getTrack(t);
        for (int s = 0; s < track.segments.getCount(); ++s) {
            CSegment& segment = *track.segments.getSegment(s);
            segment.volume.setMode(TypePropertyMode::AutoGraph);
            segment.stereo.setMode(TypePropertyMode::AutoGraph);
            segment.effects.echo.setMode(TypePropertyMode::AutoGraph);
            segment.brainwaves.enabled = true;
            segment.bilateral.enabled = t % 2 == 0;
        }
        if (track.type == TypeTrack::Tone) {
            std::unique_ptr<CSegment> second = CSegments::createSegment(TypeTrack::Tone);
            auto& tone = static_cast<CSegmentTone&>(*second);
            tone.start = 0.2;
            tone.end = 0.7;
            tone.carrier.setValue(330.0);
            tone.volume.setMode(TypePropertyMode::AutoGraph);
            tone.brainwaves.enabled = true;
            tone.bilateral.enabled = true;
            track.segments.insertSegment(std::move(second));
        }
    }
}

struct Rendered {
    SoundFile file;
    std::size_t mostThreads = 0;
};

// A fresh session from the seed, exported with the given number of rendering threads.
Rendered exportSession(const std::string& name, int threads, const std::filesystem::path& file,
                       int& lanes) {
    Rendered rendered;
    seedRandomWith(kSeed);
    COrvenDoc doc;
    doc.startupDone = true;
    const bool moving = name == "every kind, moving";
    EXPECT_TRUE(buildReferenceSession(moving ? "all-kinds" : name, doc));
    doc.length = kSeconds;
    if (moving)
        makeEveryKindMove(doc);
    lanes = lanesWithSegments(doc);
    CCollectedMessages shown;
    CExportRender render(doc, file.string());
    render.setFormat({kExportFormatWav, 3, 3, kExportRate});
    render.setRenderThreads(threads);
    // A clock a second on at each call: every block reports progress, so the threads are
    // counted while the pool works however fast the export runs.
    std::int64_t now = 0;
    render.setClock([&now] { return now += 1000; });
    render.setListener({.started = {}, .progress = [&](double, const std::string&) {
                            rendered.mostThreads = std::max(rendered.mostThreads, threadCount());
                        }});
    EXPECT_EQ(render.run(), CExportRender::Result::Completed)
        << (shown.all().empty() ? "" : shown.all()[0].text);
    rendered.file = readSoundFile(file.string());
    return rendered;
}

} // namespace

// The lanes of a block rendered side by side give the frames of one thread, bit for bit.
TEST(ParallelLanes, EveryReferenceSessionExportsTheSameFramesOnAPool) {
    fixRandomSeed(kSeed);
    const auto folder = freshFolder("parallel-lanes");
    // A sanitizer starts a helper thread of its own once the process makes its first thread.
    std::thread([] {}).join();
    for (const char* session :
         {"plain", "rich", "music", "file-kinds", "all-kinds", "every kind, moving"}) {
        SCOPED_TRACE(session);
        int lanes = 0;
        // The libraries start threads of their own (the synthesizer's sample loading, the
        // decoders), some for good: the pool's workers are the threads beyond the one-thread
        // export's.
        const Rendered single = exportSession(session, 1, folder / "single.wav", lanes);
        const std::size_t threadsAfterSingle = threadCount();
        const Rendered pooled = exportSession(session, kPoolThreads, folder / "pooled.wav", lanes);
        EXPECT_EQ(pooled.mostThreads - single.mostThreads,
                  static_cast<std::size_t>(std::min(kPoolThreads, lanes) - 1))
            << "a worker per lane beyond the first, four threads at most";
        EXPECT_EQ(threadCountSettled(threadsAfterSingle), threadsAfterSingle)
            << "the workers end with the export";
        ASSERT_GE(single.file.frames, kSeconds * kExportRate);
        ASSERT_EQ(pooled.file.frames, single.file.frames);
        EXPECT_GT(rms(single.file.samples), 0.001);
        std::size_t differing = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < single.file.samples.size(); ++i) {
            if (single.file.samples[i] != pooled.file.samples[i] && differing++ == 0)
                first = i;
        }
        EXPECT_EQ(differing, 0u) << "first at frame " << first / 2 << " (channel " << first % 2
                                 << ")";
    }
}
