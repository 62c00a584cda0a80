// A session with a background video on the real program: Open shows the video's first
// picture in its own window, P plays it in step with the sound, Space holds it, and the
// picture keeps its aspect when the window is resized.
#include "shell/tests/display/ProgramScreen.h"

#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/VideoClips.h"
#include "testsupport/engine/MonitorCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

using namespace programrun;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The video follows what is heard, so its pictures are timed from the first sound at the
// monitor of the studio's own sink (the sound server may start a stream late).
constexpr double kFirstSoundWaitSeconds = 6.0;
constexpr int kPicturesOff = 8;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A session of 12 seconds with one tone over its length and the numbered clip as its video.
void writeVideoSession(const fs::path& path, const fs::path& video) {
    COrvenDoc doc;
    doc.startupDone = true;
    doc.OnNewDocument();
    doc.length = 12;
    doc.videoPath = video.string();
    for (int i = 0; i < doc.tracks.getCount(); ++i) {
        CTrack& track = doc.tracks.getTrack(i);
        if (track.type != TypeTrack::Tone)
            continue;
        std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
        auto& tone = static_cast<CSegmentTone&>(*made);
        tone.start = 0.0;
        tone.end = 1.0;
        tone.overtones.setValue(0);
        // Heard from its first frame, so that the monitor times the start.
        tone.fadeInSeconds = 0.0;
        track.segments.insertSegment(std::move(made));
        break;
    }
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
}

// What a grab of the video window shows: the picture's box (not black) and its number.
struct VideoView {
    int left = -1, top = -1, right = -1, bottom = -1;
    int number = -1;
    // The grab happened between these two moments.
    Clock::time_point from, to;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

bool isBlack(const Shot& shot, int x, int y) {
    const Shot::Rgb c = shot.at(x, y);
    return c.r < 12 && c.g < 12 && c.b < 12;
}

VideoView look(const fs::path& folder, unsigned long window) {
    const Geometry g = windowGeometry(folder, window);
    VideoView view;
    view.from = Clock::now();
    const Shot shot = grab(folder);
    view.to = Clock::now();
    if (!shot.valid() || g.width <= 0 || g.height <= 0)
        return view;
    const int midY = g.y + g.height / 2, midX = g.x + g.width / 2;
    const auto row =
        shot.span(g.x, g.x + g.width - 1, midY, [&](int x, int y) { return !isBlack(shot, x, y); });
    int top = -1, bottom = -1;
    for (int y = g.y; y < g.y + g.height; ++y) {
        if (!isBlack(shot, midX, y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    // The number's dark bars are not black: the box is the picture's.
    if (row.first < 0 || top < 0)
        return view;
    view.left = row.first - g.x;
    view.right = row.second - g.x;
    view.top = top - g.y;
    view.bottom = bottom - g.y;
    view.number = testsupport::readPictureNumber(
        [&](int x, int y) {
            const Shot::Rgb c = shot.at(x, y);
            return (c.r + c.g + c.b) / 3;
        },
        row.first, top, view.width(), view.height());
    return view;
}

} // namespace

TEST(VideoProgramTest, TheBackgroundVideoPlaysInStepPausesAndKeepsItsAspect) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::freshFolder("video-program");
    const fs::path data = folder / "data", config = folder / "config";
    const fs::path clip = folder / "numbered.mp4";
    fs::copy_file(testsupport::videoClip(testsupport::VideoClip::NumberedMp4), clip);
    const fs::path session = folder / "video.orv";
    writeVideoSession(session, clip);

    // The studio plays into a sink of this test's own, whose monitor nothing else feeds.
    testsupport::PrivateSink sink("video");
    ASSERT_TRUE(sink.loaded());
    testsupport::MonitorCapture monitor;
    ASSERT_TRUE(monitor.start(sink.monitor()));
    std::vector<std::string> env = programEnvironment(data);
    env.push_back("PULSE_SINK=" + sink.name());
    usePrivateSettings(env, config);
    const pid_t program =
        spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(program, 0);
    const auto errors = [&] { return readText(folder / "err.txt"); };
    const unsigned long window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+o"}));
    const unsigned long open = findWindow("Open a session file", 10, folder);
    ASSERT_NE(open, 0u) << errors();
    ASSERT_TRUE(sendTo(open, {"type", session.string()}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(sendTo(open, {"key", "Return"}));
    const unsigned long video = findWindow("Background Video - numbered.mp4", 20, folder);
    ASSERT_NE(video, 0u) << errors();
    ASSERT_NE(findWindow("video - ORVEN Studio", 10, folder), 0u) << errors();

    // The first picture, once it is painted.
    VideoView first;
    for (int attempt = 0; attempt < 40 && first.number != 0; ++attempt) {
        first = look(folder, video);
        if (first.number != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ASSERT_EQ(first.number, 0);

    // The video window took the keyboard when it opened; a click on the main window's title
    // bar, above its inside, gives it back.
    ASSERT_TRUE(desktop().click(300, -10));
    ASSERT_TRUE(sendTo(window, {"key", "p"}));
    const Clock::time_point played = Clock::now();
    const double firstSound = monitor.firstSoundAfter(played, 0.05f, kFirstSoundWaitSeconds);
    ASSERT_GE(firstSound, 0.0) << "no sound at the monitor";
    const Clock::time_point heard = played + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(firstSound));
    std::this_thread::sleep_until(heard + std::chrono::seconds(2));
    const VideoView early = look(folder, video);
    std::this_thread::sleep_until(heard + std::chrono::seconds(4));
    const VideoView late = look(folder, video);
    ASSERT_GT(early.number, 0);
    ASSERT_GT(late.number, early.number);
    // In real time between the grabs, each taken somewhere between its two moments.
    const int advanced = late.number - early.number;
    EXPECT_GE(advanced, 25.0 * secondsBetween(early.to, late.from) - 3) << early.number;
    EXPECT_LE(advanced, 25.0 * secondsBetween(early.from, late.to) + 3) << late.number;
    // Each grab shows the picture of the time since the sound was first heard.
    for (const VideoView* view : {&early, &late}) {
        EXPECT_GE(view->number, 25.0 * secondsBetween(heard, view->from) - kPicturesOff)
            << view->number << ", first sound " << firstSound << " s after P";
        EXPECT_LE(view->number, 25.0 * secondsBetween(heard, view->to) + kPicturesOff)
            << view->number << ", first sound " << firstSound << " s after P";
    }

    ASSERT_TRUE(sendTo(window, {"key", "space"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const VideoView held = look(folder, video);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const VideoView later = look(folder, video);
    EXPECT_GT(held.number, late.number);
    EXPECT_EQ(held.number, later.number);

    // A wide window: bars left and right, the picture at its 8:5 aspect.
    ASSERT_TRUE(xdotool(folder, {"windowsize", std::to_string(video), "640", "300"}));
    VideoView wide;
    for (int attempt = 0; attempt < 40; ++attempt) {
        wide = look(folder, video);
        if (wide.number == held.number && wide.height() == 300 && wide.left > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_EQ(wide.number, held.number);
    EXPECT_EQ(wide.height(), 300);
    EXPECT_NEAR(wide.width(), 480, 3);
    EXPECT_NEAR(wide.left, 80, 3);

    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(program, 20000), 0) << errors();
    EXPECT_EQ(errors().find("Sanitizer"), std::string::npos) << errors();
}
