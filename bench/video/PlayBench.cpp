// The player against a real-time session clock, handing its pictures to the video window's
// sink, which a second thread paints offscreen at the window size in place of the
// user-interface thread.
#include "bench/video/VideoBench.h"

#include "platform/window/Dc.h"
#include "tools/video/VideoClock.h"
#include "tools/video/VideoPlayer.h"
#include "tools/video/VideoWindowSink.h"

#include <cairo.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Every picture shown after the first second is to be within this of the session.
constexpr double kGapTargetMs = 33.0;

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the pictures, measures how far each is from the session, and wakes the painter.
class BenchSink : public CVideoFrameSink {
public:
    explicit BenchSink(std::function<std::uint64_t()> sessionMs)
        : sessionMs_(std::move(sessionMs)) {}

    void present(const CVideoPicture& picture) override {
        window_.present(picture);
        const std::uint64_t session = sessionMs_();
        if (session >= 1000) {
            const double gap = std::fabs(static_cast<double>(picture.timeMs) - session);
            largestGap_ = std::max(largestGap_.load(), gap);
            if (gap > kGapTargetMs)
                ++offTarget_;
        }
        ++shown_;
        {
            std::lock_guard lock(mutex_);
            waiting_ = true;
        }
        changed_.notify_one();
    }
    // The painter: paints each new picture at the window's size.
    void paintUntil(const std::atomic<bool>& done, int width, int height) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        CDC dc(cr);
        while (!done) {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::milliseconds(100),
                                   [this] { return waiting_; }))
                continue;
            waiting_ = false;
            lock.unlock();
            window_.paint(dc, width, height);
            window_.painted();
            ++painted_;
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    int shown() const { return shown_; }
    int painted() const { return painted_; }
    double largestGap() const { return largestGap_; }
    int offTarget() const { return offTarget_; }

private:
    std::function<std::uint64_t()> sessionMs_;
    CVideoWindowSink window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    std::atomic<int> shown_ = 0;
    std::atomic<int> painted_ = 0;
    std::atomic<double> largestGap_ = 0.0;
    std::atomic<int> offTarget_ = 0;
};

} // namespace

int runPlayBench(const std::vector<std::string>& arguments, bool paused) {
    int width = 1280, height = 720;
    if (!arguments.empty() && std::sscanf(arguments[0].c_str(), "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "size as WxH, not %s\n", arguments[0].c_str());
        return 2;
    }
    const std::filesystem::path clip = benchVideoClip();
    if (clip.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    std::atomic<std::uint64_t> startTick = 0;
    std::atomic<bool> playing = false;
    const auto sessionMs = [&]() -> std::uint64_t {
        return playing ? steadyTickMs() - startTick : 0;
    };
    BenchSink sink(sessionMs);
    std::atomic<bool> done = false;
    std::atomic<bool> ended = false;
    std::thread painter([&] { sink.paintUntil(done, width, height); });
    CVideoPlayer player;
    const TypeVideoPlayerError opened = player.open(
        clip.string(), &sink, width, height,
        [&](std::uint64_t& tick, std::uint64_t& ms) {
            tick = steadyTickMs();
            ms = playing ? tick - startTick : 0;
        },
        [&](TypeVideoPlayerError code) { ended = code == kVideoPlayerDone; });
    if (opened != kVideoPlayerOk) {
        done = true;
        painter.join();
        std::fprintf(stderr, "the clip does not open (%d)\n", opened);
        return 1;
    }
    CVideoInfo info;
    player.getInfo(info);
    const double cpuBefore = processorSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    if (paused) {
        std::this_thread::sleep_for(std::chrono::seconds(10));
    } else {
        startTick = steadyTickMs();
        playing = true;
        player.play();
        while (!ended && std::chrono::steady_clock::now() - wallBefore <
                             std::chrono::milliseconds(info.durationMs + 5000))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = processorSeconds() - cpuBefore;
    player.close();
    done = true;
    painter.join();
    const int total = static_cast<int>(std::lround(info.durationMs / 1000.0 * 30));
    std::printf("%s %dx%d of %dx%d, %.1f s\n", paused ? "paused" : "play", width, height,
                info.width, info.height, wall);
    if (!paused)
        std::printf("pictures shown %d of %d (dropped %d), painted %d, largest gap after 1 s "
                    "%.0f ms, %d more than %.0f ms off\n",
                    sink.shown() - 1, total, std::max(0, total - (sink.shown() - 1)),
                    sink.painted(), sink.largestGap(), sink.offTarget(), kGapTargetMs);
    std::printf("processor %.1f %% of one core\n", 100.0 * cpu / wall);
    return 0;
}
