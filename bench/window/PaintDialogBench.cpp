// Painting a whole dialog of 20 controls into the test host's surface, as one WM_PAINT
// round after the dialog was invalidated. The target is below 2 ms.

#include "platform/testhost/TestHost.h"
#include "platform/window/Dialog.h"
#include "platform/window/WindowSystem.h"

#include <benchmark/benchmark.h>

namespace {

using platform::window::DialogItemTemplate;
using platform::window::DialogTemplate;

DialogTemplate twentyControls() {
    DialogTemplate t;
    t.caption = "Options";
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 320;
    t.cy = 220;
    int id = 1000;
    auto add = [&](const char* windowClass, const char* text, DWORD style, int x, int y, int cx,
                   int cy) {
        t.items.push_back(
            DialogItemTemplate{windowClass, text, id++, style | WS_VISIBLE, x, y, cx, cy});
    };
    for (int i = 0; i < 4; ++i)
        add("Static", "Sample rate of the session mix", SS_LEFT, 10, 10 + i * 20, 140, 10);
    for (int i = 0; i < 4; ++i)
        add("Button", "Fade in with the curve", BS_AUTOCHECKBOX, 160, 10 + i * 20, 150, 10);
    for (int i = 0; i < 2; ++i)
        add("msctls_trackbar32", "", TBS_HORZ, 10, 95 + i * 20, 140, 15);
    for (int i = 0; i < 2; ++i)
        add("ComboBox", "", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 160, 95 + i * 20, 150, 60);
    for (int i = 0; i < 2; ++i)
        add("Edit", "Forest rain at dusk", 0, 10 + i * 155, 140, 145, 14);
    for (int i = 0; i < 6; ++i)
        add("Button", i == 0 ? "OK" : "Cancel", i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
            10 + i * 52, 195, 48, 14);
    return t;
}

void PaintDialogOfTwentyControls(benchmark::State& state) {
    platform::testhost::TestHost host;
    const DialogTemplate dialogTemplate = twentyControls();
    CDialog dialog(&dialogTemplate);
    dialog.Create(0, nullptr);
    host.render(dialog.m_hWnd);
    for (auto _ : state) {
        dialog.Invalidate(TRUE);
        benchmark::DoNotOptimize(host.render(dialog.m_hWnd));
    }
    state.counters["controls"] = static_cast<double>(dialogTemplate.items.size());
    dialog.DestroyWindow();
}
BENCHMARK(PaintDialogOfTwentyControls)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
