// The main window at 1920 x 1080 with every pane, on the test host: a full repaint, one
// hover step over the ruler, a full repaint and one drag step with a curve and its
// reference in the curve pane, one playback tick. `--playback SECONDS` instead plays the
// plain reference session through the default output with a tick painted every 100 ms of
// real time and prints the processor share of the process.

#include "bench/orven-render/ReferenceSessions.h"
#include "bench/panes/BenchStudio.h"
#include "core/engine/AudioMixer.h"
#include "core/engine/EngineSetup.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/audio/AudioDevices.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/WindowSystem.h"
#include "res/Resource.h"
#include "shell/MainFrame.h"
#include "shell/OrvenView.h"
#include "shell/document/SessionDocument.h"
#include "ui/UiMessages.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// 1200 s, 50 tracks of the seven kinds in turn, 10 named segments each with 3 s fades,
// every fifth segment's Volume a curve of 40 points.
void buildFiftyTracks(COrvenDoc& doc) {
    doc.length = 1200;
    doc.tracks.removeAll();
    for (int t = 0; t < 50; ++t) {
        const int track = doc.tracks.addTrack(doc.tracks.getCount() - 1, t % kTrackTypeCount);
        for (int s = 0; s < 10; ++s) {
            std::unique_ptr<CSegment> segment = CSegments::createSegment(t % kTrackTypeCount);
            segment->start = (s * 120.0 + 5.0) / 1200.0;
            segment->end = (s * 120.0 + 110.0) / 1200.0;
            segment->name = "Segment " + std::to_string(s + 1);
            segment->fadeInSeconds = 3.0;
            segment->fadeOutSeconds = 3.0;
            if ((t * 10 + s) % 5 == 0) {
                segment->volume.setMode(TypePropertyMode::Graph);
                for (int p = 0; p < 40; ++p)
                    segment->volume.graph().insertPoint({p / 39.0, 0.5 + 0.4 * ((p % 2) - 0.5)});
            }
            doc.tracks.getTrack(track).segments.insertSegment(std::move(segment));
        }
    }
}

void useNullOutput() {
    platform::audio::freeOutput();
    platform::audio::setNullPacing(platform::audio::NullPacing::RealTime);
    platform::audio::initOutput(0, 44100);
}

void BM_FullRepaint(benchmark::State& state) {
    BenchStudio studio;
    buildFiftyTracks(studio.session());
    studio.showSessionAnew();
    for (auto _ : state) {
        studio.frame->Invalidate(FALSE);
        benchmark::DoNotOptimize(studio.host.render(studio.top()));
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_HoverStep(benchmark::State& state) {
    BenchStudio studio;
    buildFiftyTracks(studio.session());
    studio.showSessionAnew();
    CRect ruler;
    studio.view->timeline().GetWindowRect(&ruler);
    int x = 200;
    for (auto _ : state) {
        // One move over the ruler's strip and every repaint that it causes.
        x = x >= 1500 ? 200 : x + 7;
        studio.host.moveTo({x, ruler.CenterPoint().y});
        benchmark::DoNotOptimize(studio.host.render(studio.top()));
    }
}
BENCHMARK(BM_HoverStep)->Unit(benchmark::kMillisecond);

// The session volume as a smoothed curve of 250 points in the curve pane, the brainwave
// curve (the same points reversed) shown beside it as the reference.
void showCurveWithReference(BenchStudio& studio) {
    COrvenDoc& doc = studio.session();
    std::vector<CDPoint> points;
    for (int p = 0; p < 250; ++p)
        points.push_back({p / 249.0, 0.5 + 0.4 * std::sin(p * 0.3)});
    doc.masterCurve.setPoints(points);
    doc.masterCurve.setSmooth(true);
    for (CDPoint& point : points)
        point.y = 1.0 - point.y;
    doc.brainwaveCurve.setPoints(points);
    CPaneGraph& pane = studio.view->graphPane();
    auto* lanes = dynamic_cast<CComboBox*>(pane.GetDlgItem(kGraphDroplistId));
    const auto choose = [&](int entry) {
        lanes->SetCurSel(entry);
        pane.SendMessage(WM_COMMAND, MAKEWPARAM(kGraphDroplistId, CBN_SELCHANGE), 0);
    };
    choose(1);
    pane.SendMessage(WM_COMMAND, kGraphSetId, 0);
    choose(0);
    // The welcome help of a first run would take the mouse.
    if (studio.view->helpWindow().m_hWnd)
        studio.view->helpWindow().ShowWindow(SW_HIDE);
    studio.host.render(studio.top());
}

void BM_CurveFullRepaint(benchmark::State& state) {
    BenchStudio studio;
    buildFiftyTracks(studio.session());
    studio.showSessionAnew();
    showCurveWithReference(studio);
    for (auto _ : state) {
        studio.frame->Invalidate(FALSE);
        benchmark::DoNotOptimize(studio.host.render(studio.top()));
    }
}
BENCHMARK(BM_CurveFullRepaint)->Unit(benchmark::kMillisecond);

void BM_CurveDragStep(benchmark::State& state) {
    BenchStudio studio;
    buildFiftyTracks(studio.session());
    studio.showSessionAnew();
    showCurveWithReference(studio);
    CPaneGraph& pane = studio.view->graphPane();
    const CRect plot = pane.curveRect();
    CDPoint inner;
    studio.session().masterCurve.getPoint(125, inner);
    CPoint point(plot.left + static_cast<int>(plot.Width() * inner.x),
                 plot.bottom - static_cast<int>(plot.Height() * inner.y));
    pane.ClientToScreen(&point);
    studio.host.moveTo(point);
    studio.host.press();
    if (!pane.isDragging()) {
        state.SkipWithError("no point under the mouse");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // One move of the drag and every repaint that it causes.
        step = (step + 1) % 20;
        studio.host.moveTo({point.x, point.y - 40 + 4 * step});
        benchmark::DoNotOptimize(studio.host.render(studio.top()));
    }
    studio.host.release();
}
BENCHMARK(BM_CurveDragStep)->Unit(benchmark::kMillisecond);

void BM_PlaybackTick(benchmark::State& state) {
    BenchStudio studio;
    useNullOutput();
    buildReferenceSession("plain", studio.session());
    studio.showSessionAnew();
    studio.view->SendMessage(UWM_PLAY);
    if (!studio.session().isPlaying) {
        state.SkipWithError("the session does not play");
        return;
    }
    for (auto _ : state) {
        studio.host.advance(kPlaybackTimerMs);
        benchmark::DoNotOptimize(studio.host.render(studio.top()));
    }
    // A mixer that failed (noise clips missing) ends the playback and leaves nothing timed.
    if (!studio.session().isPlaying)
        state.SkipWithError("the playback ended");
    studio.view->SendMessage(UWM_STOP);
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMillisecond);

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int playback(double seconds) {
    BenchStudio studio;
    // The studio opened the default output at its start, as the program does.
    buildReferenceSession("plain", studio.session());
    studio.showSessionAnew();
    const double before = processSeconds();
    const auto began = std::chrono::steady_clock::now();
    studio.view->SendMessage(UWM_PLAY);
    if (!studio.session().isPlaying) {
        std::fprintf(stderr, "the session does not play\n");
        return 1;
    }
    auto next = began;
    while (std::chrono::steady_clock::now() - began < std::chrono::duration<double>(seconds)) {
        next += std::chrono::milliseconds(kPlaybackTimerMs);
        std::this_thread::sleep_until(next);
        studio.host.advance(kPlaybackTimerMs);
        studio.host.render(studio.top());
    }
    const double position = studio.document->mixer.getPlaybackPosition();
    studio.view->SendMessage(UWM_STOP);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double used = processSeconds() - before;
    std::printf("played %.2f s in %.2f s with the ticks painted, processor %.3f s: %.2f %% of "
                "one core\n",
                position, wall, used, 100.0 * used / wall);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setupEngine();
    if (argc == 3 && std::strcmp(argv[1], "--playback") == 0)
        return playback(std::atof(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
