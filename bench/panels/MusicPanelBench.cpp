// The music panel in the studio on the test host, playing on the sound server's default
// sink: how soon performance-row changes are heard, whether a 20 s Ambience drag lets the
// output run dry, how soon a picked instrument sounds at the sink's monitor, and how long a
// playing 20-minute segment is silent while it is recomposed.

#include "bench/orven-render/ReferenceSessions.h"
#include "bench/panels/BenchPanels.h"
#include "bench/panes/BenchStudio.h"
#include "core/engine/AudioMixer.h"
#include "core/engine/EngineSetup.h"
#include "core/model/SegmentMusic.h"
#include "dialogs/properties/DlgSegmentMusic.h"
#include "testsupport/Signal.h"
#include "testsupport/engine/MonitorCapture.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kRate = 44100;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void commit(CUiProperty& row, double value) {
    std::string text = std::to_string(static_cast<int>(value));
    row.SendMessage(UWM_VALUE_COMMITTED, reinterpret_cast<WPARAM>(&text), 0);
}

struct MusicStudio {
    BenchStudio studio;
    CSegmentMusic* music = nullptr;
    CDlgSegmentMusic* panel = nullptr;

    bool load() {
        if (!buildReferenceSession("music", studio.session()))
            return false;
        studio.showSessionAnew();
        music = firstSegmentOf<CSegmentMusic>(studio.session());
        if (!music)
            return false;
        studio.view->propertiesPane().showSegment(music, TypeTrack::Music);
        panel = childPanelOf<CDlgSegmentMusic>(studio.view->propertiesPane());
        return panel != nullptr;
    }
    // Runs the studio's timers in real time for a while.
    void run(double seconds) {
        const auto start = Clock::now();
        while (secondsSince(start) < seconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            studio.host.advance(16);
        }
    }
};

struct Level {
    int row;
    double value;
};

// Tempo 30 → 120 in the export path: the onsets of 20 s before and after the row's edit,
// with the performance rows first set to the levels given.
void tempoReach(const char* name, std::initializer_list<Level> levels) {
    MusicStudio s;
    if (!s.load()) {
        std::printf("tempo: no music session\n");
        return;
    }
    for (const Level& level : levels)
        commit(s.panel->performance().row(level.row), level.value);
    CAudioMixer mixer;
    if (!mixer.startExport(makeSessionStartParams(s.studio.session(), kRate))) {
        std::printf("tempo: the export does not start\n");
        return;
    }
    constexpr unsigned kBlock = 2205;
    std::vector<float> mono;
    std::vector<float> block(2 * kBlock);
    // The render's wall time against the sound's, and the slowest 2205-frame block.
    struct Cost {
        double factor = 0;
        double slowestMs = 0;
    };
    const auto render = [&](double seconds) {
        const auto frames = static_cast<std::size_t>(seconds * kRate);
        Cost cost;
        double busy = 0;
        for (std::size_t done = 0; done < frames; done += kBlock) {
            const auto start = Clock::now();
            const unsigned got = mixer.pullBlock(block.data(), kBlock);
            const double took = secondsSince(start);
            busy += took;
            cost.slowestMs = std::max(cost.slowestMs, took * 1000);
            for (unsigned i = 0; i < got; ++i)
                mono.push_back(0.5f * (block[2 * i] + block[2 * i + 1]));
        }
        cost.factor = busy > 0 ? seconds / busy : 0;
        return cost;
    };
    const Cost slow = render(30);
    const double changedAt = static_cast<double>(mono.size()) / kRate;
    commit(s.panel->performance().row(6), 120);
    const Cost fast = render(20);
    mixer.stopExport();
    const std::vector<double> onsets = testsupport::onsetTimes(mono, kRate);
    int before = 0, after = 0;
    double firstAfter = -1;
    for (double t : onsets) {
        if (t >= changedAt - 20 && t < changedAt)
            ++before;
        if (t >= changedAt) {
            ++after;
            if (firstAfter < 0)
                firstAfter = t - changedAt;
        }
    }
    std::printf("tempo 30 -> 120, %s: %.2f onsets/s before, %.2f after (x %.1f); first onset "
                "%.3f s after the edit\n",
                name, before / 20.0, after / 20.0,
                before ? static_cast<double>(after) / before : 0.0, firstAfter);
    std::printf("tempo 30: rendered at %.1f x real time, slowest block %.2f ms; tempo 120: "
                "%.1f x, slowest block %.2f ms (a block lasts 50 ms)\n",
                slow.factor, slow.slowestMs, fast.factor, fast.slowestMs);
}

// 20 s of Ambience drag during playback: the sound heard against the time that passed.
void ambienceDrag() {
    MusicStudio s;
    if (!s.load()) {
        std::printf("ambience: no music session\n");
        return;
    }
    s.studio.view->SendMessage(UWM_PLAY);
    if (!s.studio.session().isPlaying) {
        std::printf("ambience: the session does not play\n");
        return;
    }
    s.run(2);
    CUiProperty& ambience = s.panel->performance().row(4);
    CAudioMixer& mixer = s.studio.document->mixer;
    const double heardBefore = mixer.getPlaybackPosition();
    const auto start = Clock::now();
    int step = 0;
    while (secondsSince(start) < 20) {
        // A slider drag: one position every frame of the screen, swinging 0..100.
        const int value = std::abs(step % 200 - 100);
        ambience.slider().SetPos(value);
        ambience.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, value),
                             reinterpret_cast<LPARAM>(ambience.slider().m_hWnd));
        ++step;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        s.studio.host.advance(16);
        s.studio.host.render(s.studio.top());
    }
    const double wall = secondsSince(start);
    const double heard = mixer.getPlaybackPosition() - heardBefore;
    s.studio.view->SendMessage(UWM_STOP);
    std::printf("ambience drag: %d row changes, %.3f s heard in %.3f s (%.0f frames short)\n", step,
                heard, wall, std::max(0.0, (wall - heard) * kRate));
}

// Runs the studio until the monitor has heard 150 ms of silence, for at most 5 s.
bool untilQuiet(MusicStudio& s, testsupport::MonitorCapture& monitor) {
    const auto start = Clock::now();
    while (secondsSince(start) < 5) {
        s.run(0.05);
        const auto now = Clock::now();
        const std::vector<float> recent =
            monitor.between(now - std::chrono::milliseconds(150), now);
        if (!recent.empty() &&
            std::none_of(recent.begin(), recent.end(), [](float v) { return std::abs(v) > 0.01f; }))
            return true;
    }
    return false;
}

// A click on an instrument row while stopped: the time until the monitor hears it.
void audition(testsupport::MonitorCapture& monitor) {
    MusicStudio s;
    if (!s.load()) {
        std::printf("audition: no music session\n");
        return;
    }
    CDlgSegmentMusicOrchestra& page = s.panel->orchestra();
    if (!page.preview().isOpen()) {
        std::printf("audition: the preview did not open\n");
        return;
    }
    s.run(0.5);
    std::vector<double> delays;
    for (int row : {0, 3, 6, 9, 12}) {
        s.run(2.2); // the earlier note released
        // A held instrument's tail would count as the next row's sound.
        if (!untilQuiet(s, monitor))
            std::printf("audition: the monitor stayed loud before row %d\n", row);
        CUiControlList& list = page.allList();
        list.setSelection(row);
        const auto clicked = Clock::now();
        page.SendMessage(UWM_LIST_SELCHANGE, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&list));
        const double seconds = monitor.firstSoundAfter(clicked, 0.01f, 2.0);
        if (seconds >= 0)
            delays.push_back(seconds);
    }
    std::printf("audition: click to first sound at the monitor:");
    for (double d : delays)
        std::printf(" %.0f ms", d * 1000);
    std::printf(" (%zu of 5 heard)\n", delays.size());
}

// A playing 20-minute segment recomposed by the panel's timer: silence until sound again.
void recompose(testsupport::MonitorCapture& monitor) {
    MusicStudio s;
    if (!s.load()) {
        std::printf("recompose: no music session\n");
        return;
    }
    s.studio.view->SendMessage(UWM_PLAY);
    s.run(4);
    commit(s.panel->composition().row(2), 55);
    s.run(0.3);
    CAudioMixer& mixer = s.studio.document->mixer;
    const auto fired = Clock::now();
    s.studio.host.advance(CDlgSegmentMusic::kRecomposeMs);
    const auto returned = Clock::now();
    const double composed = secondsSince(fired);
    const double restartedAt = mixer.getPlaybackPosition();
    double playing = -1;
    while (secondsSince(fired) < 10) {
        if (mixer.getPlaybackPosition() > restartedAt + 0.001) {
            playing = secondsSince(fired);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Sound again: the first loud block after the recomposition returned.
    const double heard = monitor.firstSoundAfter(returned, 0.01f, 10.0);
    s.studio.view->SendMessage(UWM_STOP);
    std::printf("recompose of a playing 20-minute segment: stop + compose + play %.0f ms, "
                "output running again %.0f ms, first sound at the monitor %.0f ms after the "
                "timer\n",
                composed * 1000, playing * 1000, heard < 0 ? -1.0 : (composed + heard) * 1000);
}

} // namespace

int main() {
    setupEngine();
    testsupport::MonitorCapture monitor(kRate);
    const bool monitored = monitor.start();
    tempoReach("default levels", {});
    tempoReach("drums 100, percussions 100, ambience 0", {{2, 100}, {3, 100}, {4, 0}});
    ambienceDrag();
    if (!monitored) {
        std::printf("no monitor to capture: audition and recompose not measured\n");
        return 0;
    }
    audition(monitor);
    recompose(monitor);
    return 0;
}
