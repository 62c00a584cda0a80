// The options dialog on the test host against the sound server that PULSE_SERVER names,
// with 8 null sinks added for the run: opening it (every list filled, the dialog painted)
// and one drop-down of a device list (the list filled again and the popup shown). The
// targets are below 250 ms and below 50 ms.

#include "core/model/AudioOptions.h"
#include "dialogs/DlgOptions.h"
#include "platform/audio/AudioDevices.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/ComboBox.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kExtraSinks = 8;

// Null sinks loaded on the server for the length of the run.
class ExtraSinks {
public:
    ExtraSinks() {
        for (int i = 0; i < kExtraSinks; ++i) {
            const std::string command =
                "pactl load-module module-null-sink sink_name=orven_bench_" + std::to_string(i) +
                " 2>/dev/null";
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char line[64] = {};
                if (std::fgets(line, sizeof line, pipe))
                    modules_.push_back(std::to_string(std::atoi(line)));
                pclose(pipe);
            }
        }
    }
    ~ExtraSinks() {
        for (const std::string& module : modules_)
            std::system(("pactl unload-module " + module).c_str());
    }
    int count() const { return static_cast<int>(modules_.size()); }

private:
    std::vector<std::string> modules_;
};

int outputCount() {
    platform::audio::DeviceListScope once;
    platform::audio::DeviceInfo info;
    int count = 0;
    while (platform::audio::getOutputDeviceInfo(count + 1, info))
        ++count;
    return count;
}

void OpenOptions(benchmark::State& state) {
    ExtraSinks sinks;
    platform::testhost::TestHost host;
    CAudioOptions options;
    CWnd owner;
    owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 900), nullptr, 0);
    for (auto _ : state) {
        CDlgOptions dialog(&owner);
        dialog.options = &options;
        dialog.Create(kDlgOptionsTemplate, &owner);
        dialog.ShowWindow(SW_SHOW);
        benchmark::DoNotOptimize(host.render(dialog.m_hWnd));
        state.PauseTiming();
        dialog.DestroyWindow();
        state.ResumeTiming();
    }
    state.counters["sinks"] = outputCount();
    state.counters["added"] = sinks.count();
}
BENCHMARK(OpenOptions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DropDownDeviceList(benchmark::State& state) {
    ExtraSinks sinks;
    platform::testhost::TestHost host;
    CAudioOptions options;
    CWnd owner;
    owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 900), nullptr, 0);
    CDlgOptions dialog(&owner);
    dialog.options = &options;
    dialog.Create(kDlgOptionsTemplate, &owner);
    dialog.ShowWindow(SW_SHOW);
    auto& list = *static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        list.ShowDropDown(TRUE);
        state.PauseTiming();
        list.ShowDropDown(FALSE);
        state.ResumeTiming();
    }
    state.counters["rows"] = list.GetCount();
    dialog.DestroyWindow();
}
// Playback, recording and burner lists.
BENCHMARK(DropDownDeviceList)->Arg(1085)->Arg(1104)->Arg(1086)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
