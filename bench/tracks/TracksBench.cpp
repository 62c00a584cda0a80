// One mouse step of an edit in the tracks pane of the main window at 1920 x 1080, through
// the real path (the pane's drag, the view's times-changed steps, seek and hover) and the
// paint of every window it invalidates: moving a segment, resizing it by its right edge
// and dragging a track header, in sessions of 12 and 50 tracks.

#include "bench/panes/BenchStudio.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 20 minutes, tracks of tone and noise in turn, 20 named segments each in slots of 60 s
// with 10 s between them, every fifth segment's Volume a curve of 100 points.
void buildSession(COrvenDoc& doc, int trackCount) {
    doc.length = 1200;
    doc.tracks.removeAll();
    for (int t = 0; t < trackCount; ++t) {
        const int kind = t % 2 == 0 ? TypeTrack::Tone : TypeTrack::Noise;
        const int track = doc.tracks.addTrack(doc.tracks.getCount() - 1, kind);
        for (int s = 0; s < 20; ++s) {
            std::unique_ptr<CSegment> segment = CSegments::createSegment(kind);
            segment->start = (s * 60.0 + 5.0) / 1200.0;
            segment->end = (s * 60.0 + 55.0) / 1200.0;
            segment->name = "Segment " + std::to_string(s + 1);
            if ((t * 20 + s) % 5 == 0) {
                segment->volume.setMode(TypePropertyMode::Graph);
                for (int p = 0; p < 100; ++p)
                    segment->volume.graph().insertPoint({p / 99.0, 0.3 + 0.4 * (p % 2)});
            }
            doc.tracks.getTrack(track).segments.insertSegment(std::move(segment));
        }
    }
}

struct TracksBench {
    BenchStudio studio;
    CPaneTracks& pane;

    explicit TracksBench(int trackCount) : pane(studio.view->tracksPane()) {
        buildSession(studio.session(), trackCount);
        studio.showSessionAnew();
    }
    CPoint screen(int x, int y) {
        CPoint point(x, y);
        pane.ClientToScreen(&point);
        return point;
    }
    // The tenth segment of the third row, selected by a click.
    CRect selectThirdRow() {
        const CSegment& s = *studio.session().tracks.getTrack(2).segments.getSegment(9);
        const CRect block = pane.rows().segmentRect(s.start, s.end, 2);
        studio.host.click(screen(block.CenterPoint().x, block.CenterPoint().y));
        studio.host.render(studio.top());
        // The press of the step is no double click.
        studio.host.advance(1000);
        return block;
    }
    // Presses at x, y and moves a pixel at a time back and forth over 8 pixels.
    void run(benchmark::State& state, int x, int y) {
        studio.host.moveTo(screen(x, y));
        studio.host.press();
        studio.host.render(studio.top());
        int step = 0;
        for (auto _ : state) {
            const int offset = step % 16 < 8 ? step % 8 + 1 : 8 - step % 8 - 1;
            ++step;
            studio.host.moveTo(screen(x + offset, y));
            benchmark::DoNotOptimize(studio.host.render(studio.top()));
        }
        studio.host.release();
        if (!pane.getSelectedSegment() && pane.selectedTrack == -1)
            state.SkipWithError("nothing was selected");
    }
};

void BM_MoveSegment(benchmark::State& state) {
    TracksBench bench(static_cast<int>(state.range(0)));
    const CRect block = bench.selectThirdRow();
    bench.run(state, block.CenterPoint().x, block.CenterPoint().y);
}
BENCHMARK(BM_MoveSegment)->Arg(12)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ResizeRightEdge(benchmark::State& state) {
    TracksBench bench(static_cast<int>(state.range(0)));
    const CRect block = bench.selectThirdRow();
    bench.run(state, block.right - 2, block.CenterPoint().y);
}
BENCHMARK(BM_ResizeRightEdge)->Arg(12)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_DragHeader(benchmark::State& state) {
    TracksBench bench(static_cast<int>(state.range(0)));
    const CTrackRows::Bounds row = bench.pane.rows().rowBounds(2);
    // The header's name area, beside its buttons; the steps run down the row and back.
    BenchStudio& studio = bench.studio;
    studio.host.moveTo(bench.screen(100, row.top + 6));
    studio.host.press();
    int step = 0;
    for (auto _ : state) {
        const int offset = step % 16 < 8 ? step % 8 + 1 : 8 - step % 8 - 1;
        ++step;
        studio.host.moveTo(bench.screen(100, row.top + 6 + 4 * offset));
        benchmark::DoNotOptimize(studio.host.render(studio.top()));
    }
    studio.host.release();
}
BENCHMARK(BM_DragHeader)->Arg(12)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
