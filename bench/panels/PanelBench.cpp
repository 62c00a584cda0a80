// The tone's rows in the studio on the test host while the `plain` reference session plays on
// the sound server's default sink: how soon a Volume change is rendered and heard, and
// whether a Carrier slider drag lets the output run dry or slows the mixer's blocks.
// Usage: orven-panel-bench [--rounds N] [--round-seconds S] [--no-live-edit] | --moves N

#include "bench/orven-render/ReferenceSessions.h"
#include "bench/panels/BenchPanels.h"
#include "bench/panes/BenchStudio.h"
#include "core/engine/AudioMixer.h"
#include "core/engine/EngineSetup.h"
#include "core/model/SegmentTone.h"
#include "dialogs/properties/DlgPropertiesTop.h"
#include "dialogs/properties/DlgSegmentTone.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/PlaybackStream.h"
#include "testsupport/engine/MonitorCapture.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kRate = 44100;
constexpr double kSeconds = 20;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double levelDb(const float* samples, std::size_t count, std::size_t stride) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i * stride]) * samples[i * stride];
    return 10 * std::log10(sum / static_cast<double>(std::max<std::size_t>(count, 1)) + 1e-20);
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

// The studio with the `plain` session and its tone segment shown in the properties column.
struct ToneStudio {
    BenchStudio studio;
    CSegmentTone* tone = nullptr;
    CDlgPropertiesTop* header = nullptr;
    CDlgSegmentTone* panel = nullptr;

    bool load() {
        if (!buildReferenceSession("plain", studio.session()))
            return false;
        studio.showSessionAnew();
        tone = firstSegmentOf<CSegmentTone>(studio.session());
        if (!tone)
            return false;
        studio.view->propertiesPane().showSegment(tone, TypeTrack::Tone);
        header = studio.view->propertiesPane().header();
        panel = childPanelOf<CDlgSegmentTone>(studio.view->propertiesPane());
        studio.host.render(studio.top());
        return header && panel;
    }
    // A slider move handled as in the program: the row's message, then the painting.
    void move(CUiProperty& row, int position) {
        row.slider().SetPos(position);
        row.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                        reinterpret_cast<LPARAM>(row.slider().m_hWnd));
        studio.host.render(studio.top());
    }
    // The studio's timers in real time.
    void run(double seconds) {
        const auto start = Clock::now();
        while (secondsSince(start) < seconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            studio.host.advance(16);
        }
    }
};

// The session rendered through the export path on a playback stream of the bench's own, so
// that each block's level and the time it was rendered are known.
struct RenderedBlock {
    Clock::time_point start;
    double db;
};

class TappedPlayback {
public:
    bool start(COrvenDoc& doc) {
        if (!mixer_.startExport(makeSessionStartParams(doc, kRate)))
            return false;
        stream_ = platform::audio::PlaybackStream::create(
            {kRate, 2, platform::audio::SampleFormat::Float32},
            [this](void* buffer, std::size_t bytes) { return fill(buffer, bytes); });
        return stream_ && stream_->play();
    }
    void stop() {
        stream_.reset();
        mixer_.stopExport();
    }
    std::vector<RenderedBlock> blocks() {
        std::lock_guard lock(mutex_);
        return blocks_;
    }

private:
    std::size_t fill(void* buffer, std::size_t bytes) {
        const auto start = Clock::now();
        auto* frames = static_cast<float*>(buffer);
        const unsigned got = mixer_.pullBlock(frames, static_cast<unsigned>(bytes / 8));
        const double db = 0.5 * (levelDb(frames, got, 2) + levelDb(frames + 1, got, 2));
        std::lock_guard lock(mutex_);
        blocks_.push_back({start, db});
        return got * 8;
    }

    CAudioMixer mixer_;
    std::mutex mutex_;
    std::vector<RenderedBlock> blocks_;
    std::unique_ptr<platform::audio::PlaybackStream> stream_;
};

// The power of the monitor over 100 ms, a whole period of the session's 10 Hz beat, at the
// arrival of its middle sample: a step in level passes the middle of the two powers there.
struct HeardWindow {
    Clock::time_point at;
    double power;
};

std::vector<HeardWindow> heardWindows(testsupport::MonitorCapture& monitor, Clock::time_point from,
                                      Clock::time_point to) {
    constexpr std::size_t kWindow = kRate / 10, kHop = kRate / 1000;
    const auto heard = monitor.timedBetween(from, to);
    std::vector<HeardWindow> windows;
    for (std::size_t last = kWindow; last <= heard.size(); last += kHop) {
        double sum = 0;
        for (std::size_t i = last - kWindow; i < last; ++i)
            sum += static_cast<double>(heard[i].second) * heard[i].second;
        windows.push_back({heard[last - kWindow / 2].first, sum / kWindow});
    }
    return windows;
}

// Volume switched 50 <-> 10 every 250 ms: per change the blocks rendered until the level
// follows and the time until the monitor hears it.
void liveEdit(testsupport::MonitorCapture* monitor) {
    ToneStudio s;
    if (!s.load()) {
        std::printf("live edit: no plain session\n");
        return;
    }
    TappedPlayback playback;
    if (!playback.start(s.studio.session())) {
        std::printf("live edit: the playback does not start\n");
        return;
    }
    CUiProperty& volume = s.header->volumeRow();
    s.move(volume, 50);
    s.run(2);
    struct Change {
        Clock::time_point at;
        int value;
    };
    std::vector<Change> changes;
    const auto begin = Clock::now();
    int value = 50;
    while (secondsSince(begin) < kSeconds) {
        value = value == 50 ? 10 : 50;
        changes.push_back({Clock::now(), value});
        s.move(volume, value);
        const auto next = changes.back().at + std::chrono::milliseconds(250);
        while (Clock::now() < next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            s.studio.host.advance(16);
        }
    }
    s.run(0.5);
    const auto end = Clock::now();
    playback.stop();

    // Reference levels: the last 100 ms rendered before each change, by the value then.
    const std::vector<RenderedBlock> blocks = playback.blocks();
    std::vector<double> loud, quiet;
    for (std::size_t c = 1; c < changes.size(); ++c)
        for (const RenderedBlock& b : blocks)
            if (b.start < changes[c].at &&
                b.start >= changes[c].at - std::chrono::milliseconds(100))
                (changes[c - 1].value == 50 ? loud : quiet).push_back(b.db);
    const double renderedMid = 0.5 * (percentile(loud, 0.5) + percentile(quiet, 0.5));

    std::vector<HeardWindow> windows;
    double heardMid = 0;
    if (monitor) {
        windows = heardWindows(*monitor, begin - std::chrono::milliseconds(500), end);
        std::vector<double> powers;
        for (const HeardWindow& w : windows)
            powers.push_back(w.power);
        heardMid = 0.5 * (percentile(powers, 0.1) + percentile(powers, 0.9));
    }
    std::printf("live edit, Volume 50 <-> 10 every 250 ms for %.0f s: rendered blocks %.1f dB "
                "and %.1f dB\n",
                kSeconds, percentile(loud, 0.5), percentile(quiet, 0.5));
    int nextBlock = 0, counted = 0;
    std::vector<double> heardMs;
    for (const Change& change : changes) {
        const bool louder = change.value == 50;
        int blocksAfter = 0;
        for (const RenderedBlock& b : blocks) {
            if (b.start <= change.at)
                continue;
            ++blocksAfter;
            if ((b.db > renderedMid) == louder)
                break;
        }
        double heard = -1;
        for (const HeardWindow& w : windows)
            if (w.at > change.at && (w.power > heardMid) == louder) {
                heard = std::chrono::duration<double>(w.at - change.at).count() * 1000;
                break;
            }
        ++counted;
        nextBlock += blocksAfter == 1;
        if (heard >= 0)
            heardMs.push_back(heard);
        std::printf("  change %2d to %2d: level follows in block %d, heard after %.0f ms\n",
                    counted, change.value, blocksAfter, heard);
    }
    std::printf("live edit: %d of %d changes in the next block; heard after median %.0f ms, "
                "p90 %.0f ms, most %.0f ms (%zu heard)\n",
                nextBlock, counted, percentile(heardMs, 0.5), percentile(heardMs, 0.9),
                percentile(heardMs, 1.0), heardMs.size());
}

// What the blocks of one kind of round took, pooled over the rounds.
struct RoundFigures {
    std::vector<CMixerBlockTime> blocks;
    double longestFill = 0; // the stream's own figure, request to delivery
    std::uint64_t padded = 0;
};

// Median, p99 and longest of one of a block's times, in ms.
struct Spread {
    double median, p99, longest;
};

Spread spreadOf(const std::vector<CMixerBlockTime>& blocks, float CMixerBlockTime::*time) {
    std::vector<double> ms;
    for (const CMixerBlockTime& block : blocks)
        ms.push_back(block.*time * 1000.0);
    return {percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0)};
}

double percentMore(double value, double reference) {
    return reference > 0 ? 100 * (value / reference - 1) : 0.0;
}

// The Carrier slider moved 60 times a second during playback, against playback left alone:
// rounds of each kind in turn (alone first in odd rounds, moving first in even ones), so that
// both meet the machine alike. Per block the mixer gives the fill's wall time (request to
// delivery on the stream's feeder, both hand-overs included), the rendering's wall time on
// the mixer thread and its processor time, which leaves out the time the thread was not
// running: a move that made the mixer work longer shows there.
void noStall(int rounds, double roundSeconds) {
    ToneStudio s;
    if (!s.load()) {
        std::printf("no stall: no plain session\n");
        return;
    }
    s.studio.view->SendMessage(UWM_PLAY);
    if (!s.studio.session().isPlaying) {
        std::printf("no stall: the session does not play\n");
        return;
    }
    CAudioMixer& mixer = s.studio.document->mixer;
    // Past the tone's 3 s fade-in, whose frames are taken one by one.
    s.run(4);

    CUiProperty& carrier = s.panel->carrierRow();
    const int low = static_cast<int>(carrier.property()->getMin());
    const int high = static_cast<int>(std::min(carrier.property()->getMax(), 1000.0));
    std::vector<double> moveMs;
    int step = 0;
    auto moveFor = [&](double seconds) {
        const auto begin = Clock::now();
        const auto period = std::chrono::microseconds(1000000 / 60);
        auto next = begin;
        while (secondsSince(begin) < seconds) {
            const int span = high - low;
            const int position = low + std::abs(step * 7 % (2 * span) - span);
            const auto before = Clock::now();
            s.move(carrier, position);
            moveMs.push_back(secondsSince(before) * 1000);
            ++step;
            next += period;
            std::this_thread::sleep_until(next);
            s.studio.host.advance(
                std::chrono::duration_cast<std::chrono::milliseconds>(period).count());
        }
    };

    RoundFigures alone, moving;
    for (int round = 0; round < 2 * rounds; ++round) {
        const bool moves = (round % 2 == 1) == (round / 2 % 2 == 0);
        mixer.takeLongestBlockSeconds();
        mixer.takeBlockTimes();
        const std::uint64_t paddedBefore = mixer.getPaddedFrames();
        const int movesBefore = step;
        if (moves)
            moveFor(roundSeconds);
        else
            s.run(roundSeconds);
        const double longestFill = mixer.takeLongestBlockSeconds();
        const std::vector<CMixerBlockTime> blocks = mixer.takeBlockTimes();
        const std::uint64_t padded = mixer.getPaddedFrames() - paddedBefore;
        RoundFigures& figures = moves ? moving : alone;
        figures.blocks.insert(figures.blocks.end(), blocks.begin(), blocks.end());
        figures.longestFill = std::max(figures.longestFill, longestFill);
        figures.padded += padded;
        const Spread processor = spreadOf(blocks, &CMixerBlockTime::renderProcessor);
        std::printf("  round %d, %s: %zu blocks, longest fill %.2f ms, rendering %.2f ms wall, "
                    "processor p99 %.3f / longest %.3f ms; %llu frames padded\n",
                    round / 2 + 1, moves ? "moving" : "alone ", blocks.size(), longestFill * 1000,
                    spreadOf(blocks, &CMixerBlockTime::render).longest, processor.p99,
                    processor.longest, static_cast<unsigned long long>(padded));
        if (moves)
            std::printf("    %d Carrier moves in %.0f s\n", step - movesBefore, roundSeconds);
    }
    const bool failed = mixer.hasError();
    s.studio.view->SendMessage(UWM_STOP);
    if (failed)
        std::printf("no stall: a generator failed, the rounds were silent (the noise lane "
                    "needs the staged noise clips)\n");

    std::printf("no stall, %d rounds of %.0f s each kind, %d Carrier moves in all; padded frames "
                "alone %llu, moving %llu; longest fill by the stream alone %.2f ms, moving %.2f "
                "ms (%+.0f %%)\n",
                rounds, roundSeconds, step, static_cast<unsigned long long>(alone.padded),
                static_cast<unsigned long long>(moving.padded), alone.longestFill * 1000,
                moving.longestFill * 1000, percentMore(moving.longestFill, alone.longestFill));
    struct Measure {
        const char* name;
        float CMixerBlockTime::*time;
    };
    for (const Measure m : {Measure{"fill, wall", &CMixerBlockTime::fill},
                            Measure{"rendering, wall", &CMixerBlockTime::render},
                            Measure{"rendering, processor", &CMixerBlockTime::renderProcessor}}) {
        const Spread a = spreadOf(alone.blocks, m.time);
        const Spread b = spreadOf(moving.blocks, m.time);
        std::printf("  %-21s median / p99 / longest ms: alone %.3f / %.3f / %.3f (%zu blocks), "
                    "moving %.3f / %.3f / %.3f (%zu blocks): p99 %+.0f %%, longest %+.0f %%\n",
                    m.name, a.median, a.p99, a.longest, alone.blocks.size(), b.median, b.p99,
                    b.longest, moving.blocks.size(), percentMore(b.p99, a.p99),
                    percentMore(b.longest, a.longest));
    }
    std::printf("slider move handled and painted: median %.3f ms, p99 %.3f ms, most %.3f ms\n",
                percentile(moveMs, 0.5), percentile(moveMs, 0.99), percentile(moveMs, 1.0));
}

// Slider moves alone, the session stopped and no sound server needed: the handling and
// painting of each move, steady enough to count instructions under callgrind
// (--toggle-collect on ToneStudio::move).
void movesOnly(int count) {
    ToneStudio s;
    if (!s.load()) {
        std::printf("moves: no plain session\n");
        return;
    }
    for (CUiProperty* row : {&s.panel->carrierRow(), &s.header->volumeRow()}) {
        const int low = static_cast<int>(row->property()->getMin());
        const int high = static_cast<int>(std::min(row->property()->getMax(), 1000.0));
        std::vector<double> moveMs;
        for (int step = 0; step < count; ++step) {
            const int span = high - low;
            const auto before = Clock::now();
            s.move(*row, low + std::abs(step * 7 % (2 * span) - span));
            moveMs.push_back(secondsSince(before) * 1000);
        }
        std::printf("%d %s moves, stopped: median %.3f ms, p99 %.3f ms, most %.3f ms\n", count,
                    row->property()->getName().c_str(), percentile(moveMs, 0.5),
                    percentile(moveMs, 0.99), percentile(moveMs, 1.0));
    }
}

} // namespace

int main(int argc, char** argv) {
    setupEngine();
    if (argc == 3 && std::strcmp(argv[1], "--moves") == 0) {
        movesOnly(std::max(1, std::atoi(argv[2])));
        return 0;
    }
    int rounds = 2;
    double roundSeconds = kSeconds;
    bool live = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--round-seconds") == 0 && i + 1 < argc) {
            roundSeconds = std::max(1.0, std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-live-edit") == 0) {
            live = false;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--rounds N] [--round-seconds S] [--no-live-edit] | "
                         "--moves N\n",
                         argv[0]);
            return 2;
        }
    }
    platform::audio::OutputInfo output;
    if (!platform::audio::getOutputInfo(output))
        platform::audio::initOutput(-1, kRate);
    if (live) {
        testsupport::MonitorCapture monitor(kRate);
        const bool monitored = monitor.start();
        if (!monitored)
            std::printf("no monitor to capture: the times until heard are not measured\n");
        liveEdit(monitored ? &monitor : nullptr);
    }
    noStall(rounds, roundSeconds);
    return 0;
}
