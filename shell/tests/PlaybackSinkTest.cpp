#include "Studio.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/CaptureStream.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/Signal.h"
#include "testsupport/engine/DeviceByName.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace audio = platform::audio;

namespace {

// A null sink of the test's own as the output, and its monitor's left channel as it comes
// back: the default sink carries the sound of tests running beside this one.
struct MonitorCapture {
    testsupport::PrivateSink sink{"playback-sink"};
    std::mutex mutex;
    std::vector<float> left;
    std::unique_ptr<audio::CaptureStream> stream;

    bool start() {
        audio::freeOutput();
        if (!testsupport::openOutputByName(sink.name(), 44100) ||
            !testsupport::openInputByName(sink.monitor()))
            return false;
        stream = audio::CaptureStream::start(44100, [this](const float* frames, std::size_t n) {
            std::lock_guard lock(mutex);
            for (std::size_t i = 0; i < n; ++i)
                left.push_back(frames[2 * i]);
            return true;
        });
        return stream != nullptr;
    }
    void stop() {
        stream.reset();
        audio::freeInput();
    }
};

} // namespace

// What the view plays comes back through the output's monitor.
TEST(PlaybackSinkTest, ViewPlaysAToneThroughTheNullSinkHeardOnItsMonitor) {
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the test sound server of test.sh";
    Studio studio;
    MonitorCapture monitor;
    ASSERT_TRUE(monitor.start());
    std::mutex& mutex = monitor.mutex;
    std::vector<float>& left = monitor.left;

    studio.addTone(0, 1200, 441.0);
    studio.send(UWM_PLAY);
    ASSERT_TRUE(studio.session().isPlaying);
    // Waits for a second of the tone at full level after the stream's start.
    std::size_t toneStart = 0;
    ASSERT_TRUE(Studio::waitUntil([&] {
        std::lock_guard lock(mutex);
        for (; toneStart < left.size() && std::fabs(left[toneStart]) < 0.02f; ++toneStart) {
        }
        return left.size() > toneStart + 44100 + 4410;
    }));
    studio.send(UWM_STOP);
    monitor.stop();

    std::lock_guard lock(mutex);
    const std::size_t from = toneStart + 4410;
    const std::size_t count = 44100;
    int crossings = 0;
    for (std::size_t i = from + 1; i < from + count; ++i)
        if ((left[i - 1] < 0.0f) != (left[i] < 0.0f))
            ++crossings;
    EXPECT_GT(testsupport::rms(testsupport::slice(left, from, count)), 0.02);
    // 441 Hz makes 882 sign changes a second.
    EXPECT_NEAR(crossings, 882, 20);
}

// The curve pane's slider rescales the session volume that the mixer reads while playing:
// from 50 to 75 the peak goes from 0.5 to 0.25, and the monitor hears half the level.
TEST(PlaybackSinkTest, TheCurveSliderScalesTheSessionVolumeWhilePlaying) {
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the test sound server of test.sh";
    Studio studio;
    MonitorCapture monitor;
    ASSERT_TRUE(monitor.start());
    std::mutex& mutex = monitor.mutex;
    std::vector<float>& left = monitor.left;
    CPaneGraph& pane = studio.view->graphPane();
    studio.session().masterCurve.setConstant(0.5);
    pane.setGraphs({}, -1);
    auto* slider = dynamic_cast<CSliderCtrl*>(pane.GetDlgItem(kGraphSliderId));
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(slider->GetPos(), 50);

    studio.addTone(0, 1200, 441.0);
    studio.send(UWM_PLAY);
    ASSERT_TRUE(studio.session().isPlaying);
    const std::size_t block = 4410;
    std::size_t toneStart = 0;
    ASSERT_TRUE(Studio::waitUntil([&] {
        std::lock_guard lock(mutex);
        for (; toneStart < left.size() && std::fabs(left[toneStart]) < 0.02f; ++toneStart) {
        }
        return left.size() > toneStart + 44100;
    }));
    std::size_t changedAt = 0;
    double before = 0.0;
    {
        std::lock_guard lock(mutex);
        changedAt = left.size();
        before = testsupport::rms(testsupport::slice(left, changedAt - 2 * block, 2 * block));
    }
    slider->SetPos(75);
    pane.SendMessage(WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 75),
                     reinterpret_cast<LPARAM>(slider->m_hWnd));
    ASSERT_TRUE(Studio::waitUntil([&] {
        std::lock_guard lock(mutex);
        return left.size() > changedAt + 5 * 44100;
    }));
    studio.send(UWM_STOP);
    monitor.stop();

    std::lock_guard lock(mutex);
    EXPECT_GT(before, 0.02);
    // The first tenth of a second at half the level, counted on the capture's own clock.
    std::size_t halved = changedAt;
    const auto decibels = [&](std::size_t from) {
        return 20 * std::log10(testsupport::rms(testsupport::slice(left, from, block)) / before);
    };
    while (halved + 2 * block < left.size() && std::fabs(decibels(halved) + 6.02) > 1.0)
        halved += block / 10;
    // A second of the mixer's queue and the device, plus what the capture itself lags on a
    // loaded machine; a curve read only at the next start would never be heard here.
    EXPECT_LE(halved - changedAt, 3 * 44100u) << "within the output's latency";
    EXPECT_NEAR(decibels(halved + block), -6.02, 1.0) << "and it stays there";
}
