/*
 * Drives the real studio program through an X display, moving rows and segments with mouse input
 * and judging the result by exact pixel colours. Row geometry is measured once from the first
 * screenshot, and every later click position and expected segment edge is computed from it. The
 * same expected positions are then checked twice, first on the screen and then in the saved
 * session loaded through the document class. The order matters: segments are drawn while the rows
 * still have their first order, the screen is read before the close, and the file is opened after
 * the program has exited.
 */
#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "shell/tests/display/ProgramScreen.h"
#include "testsupport/ScratchFolder.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace programrun;

namespace {

struct RowRun {
    int top, bottom; // the row's fill, bottom exclusive
};

// The runs of one colour down a column of the screen.
std::vector<RowRun> runsDown(const Shot& screen, int x, int top, int bottom,
                             const Shot::Rgb& colour) {
    std::vector<RowRun> runs;
    for (int y = top; y < bottom; ++y) {
        if (!(screen.at(x, y) == colour))
            continue;
        // A matching pixel extends the last run only when it touches that run's exclusive bottom.
        // Matches at y 60, 61 and 64 give the runs {60, 62} and {64, 65}.
        if (runs.empty() || runs.back().bottom != y)
            runs.push_back({y, y + 1});
        else
            runs.back().bottom = y + 1;
    }
    return runs;
}

const Shot::Rgb kTracksProgramRowGrey{60, 60, 60};
const Shot::Rgb kTracksProgramSelectedGrey{80, 80, 80};
const Shot::Rgb kMutedRow{100, 78, 50};

} // namespace

// A user arranges the working session with the mouse, closes the window, saves on the way
// out, and the file holds what the screen showed.
TEST(TracksProgramTest, SegmentsHeadersAndMuteByMouseAreSavedOnClose) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::freshFolder("tracks-program");
    const fs::path data = folder / "data";
    const fs::path config = folder / "config";
    const fs::path saved = folder / "sessions" / "Arranged.orv";
    fs::create_directories(saved.parent_path());
    // The welcome help was seen already.
    platform::settings::Store(config / "tavrinoch" / "orven-studio-7.conf")
        .write(kRegistryKeyPath, "MsgHelp", "1");
    std::vector<std::string> env = programEnvironment(data);
    // The inherited entry is removed before the private one is added, because with two entries of
    // the same name it would be open which one the program reads.
    std::erase_if(env,
                  [](const std::string& entry) { return entry.rfind("XDG_CONFIG_HOME=", 0) == 0; });
    env.push_back("XDG_CONFIG_HOME=" + config.string());
    const pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(studio, 0);
    const unsigned long window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"mousemove", "1700", "500"}));

    // The seven rows of the working session, found by their exact fill.
    constexpr int kColumn = 800;
    Shot screen = grabWhen(folder, [](const Shot& s) {
        return runsDown(s, kColumn, 60, 700, kTracksProgramRowGrey).size() == 7;
    });
    const std::vector<RowRun> rows = runsDown(screen, kColumn, 60, 700, kTracksProgramRowGrey);
    ASSERT_EQ(rows.size(), 7u);
    // The pitch from one row's top to the next includes the gap of three pixels, so a pitch of 50
    // means a fill 47 pixels high.
    const int h = rows[1].top - rows[0].top;
    const int paneTop = rows[0].top;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].top - rows[i - 1].top, h) << i;
        EXPECT_EQ(rows[i].bottom - rows[i].top, h - 3) << "the gap below each row";
    }
    const auto strip = screen.span(0, 1919, rows[0].top + 1, [&](int x, int y) {
        return screen.at(x, y) == kTracksProgramRowGrey;
    });
    // Both ends of the span are inclusive, hence the added one: a fill from x 136 to 1535 has
    // width 1400.
    const int left = strip.first;
    const int width = strip.second + 1 - left;
    ASSERT_GT(width, 1000);
    const auto middle = [&](int track) { return paneTop + track * h + h / 2; };
    // Maps the first pixel of the strip to 0 and the last to 1, the scale in which the segments
    // store their start and end.
    const auto fraction = [&](int x) { return static_cast<double>(x - left) / (width - 1); };

    // Press and drag in empty space: 200 pixels in the Tone row, 150 in the Noise row.
    const auto drag = [&](int x0, int y0, int x1, int y1) {
        return desktop().drag({{x0, y0}, {(x0 + x1) / 2, (y0 + y1) / 2}, {x1, y1}});
    };
    // The track types serve as row numbers here, which holds only until the Noise header is moved.
    const int tone = TypeTrack::Tone, noise = TypeTrack::Noise, nature = TypeTrack::Nature;
    ASSERT_TRUE(drag(600, middle(tone), 800, middle(tone)));
    ASSERT_TRUE(drag(900, middle(noise), 1050, middle(noise)));
    // The expected edges lie six pixels outside the drag at each end: pressing at 600 and
    // releasing at 800 gives a segment from about 594 to 806.
    const double toneStart = fraction(600) - 6.0 / width, toneEnd = fraction(600) + 206.0 / width;
    const double noiseStart = fraction(900) - 6.0 / width, noiseEnd = fraction(900) + 156.0 / width;

    // The Noise header above the Tone row, then M of the Nature header.
    ASSERT_TRUE(drag(100, paneTop + noise * h + 10, 100, paneTop + tone * h + 20));
    ASSERT_TRUE(xdotool(folder, {"mousemove", "12", std::to_string(paneTop + nature * h + 32),
                                 "click", "1", "sleep", "0.2", "mousemove", "1700", "500"}));
    // Column 1400 is right of both segments, so it shows the fill of the row itself. Waiting for
    // both colours covers the move and the mute.
    screen = grabWhen(folder, [&](const Shot& s) {
        return s.at(1400, paneTop + nature * h + 2) == kMutedRow &&
               s.at(1400, paneTop + tone * h + 2) == kTracksProgramSelectedGrey;
    });
    EXPECT_TRUE(screen.at(1400, paneTop + nature * h + 2) == kMutedRow) << "Nature muted";
    // Noise now sits in the Tone row's place, selected; Tone below it.
    struct Block {
        int row;
        double start, end;
        Shot::Rgb beside;
    };
    for (const Block& b : {Block{tone, noiseStart, noiseEnd, kTracksProgramSelectedGrey},
                           Block{noise, toneStart, toneEnd, kTracksProgramRowGrey}}) {
        const int y = middle(b.row);
        // With left 136 and width 1400 the Noise segment's start falls at x 894. The fill is then
        // expected at 891 and something else at 897, which leaves a small tolerance around the
        // edge.
        const int x0 = left + static_cast<int>(width * b.start);
        const int x1 = left + static_cast<int>(width * b.end);
        EXPECT_TRUE(screen.at(x0 - 3, y) == b.beside) << b.row;
        EXPECT_FALSE(screen.at(x0 + 3, y) == b.beside) << b.row;
        EXPECT_FALSE(screen.at(x1 - 3, y) == b.beside) << b.row;
        EXPECT_TRUE(screen.at(x1 + 3, y) == b.beside) << b.row;
    }

    // Closing asks; Yes saves through the file chooser, where the path is typed.
    const std::vector<WindowId> before = desktop().topLevels();
    ASSERT_TRUE(sendDeleteWindow(window));
    ASSERT_TRUE(boxAppears(folder));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    // The question box is itself newer than the window list, so it has to be gone before the
    // chooser is looked for as the new window.
    ASSERT_TRUE(windowGoes(folder, kBoxTitle));
    const WindowId chooser = desktop().newWindow(before, studio);
    ASSERT_NE(chooser, 0u) << "the file chooser";
    ASSERT_TRUE(sendTo(chooser, {"key", "ctrl+a", "type", "--delay", "20", saved.string()}));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");

    COrvenDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(saved.string()));
    std::vector<int> kinds;
    for (int i = 0; i < doc.tracks.getCount(); ++i)
        kinds.push_back(doc.tracks.getTrack(i).type);
    // Only Noise (4) and Tone (3) have changed places.
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 4, 3, 5, 6}));
    EXPECT_TRUE(doc.tracks.getTrack(2).mute);
    struct Placed {
        int track;
        double start, end;
    };
    for (const Placed& p : {Placed{3, noiseStart, noiseEnd}, Placed{4, toneStart, toneEnd}}) {
        const CSegments& segments = doc.tracks.getTrack(p.track).segments;
        ASSERT_EQ(segments.getCount(), 1) << p.track;
        // The tolerance is one pixel of the strip, about 0.0007 at a width of 1400.
        EXPECT_NEAR(segments.getSegment(0)->start, p.start, 1.0 / width) << p.track;
        EXPECT_NEAR(segments.getSegment(0)->end, p.end, 1.0 / width) << p.track;
    }
    for (int t = 0; t < doc.tracks.getCount(); ++t) {
        const CSegments& segments = doc.tracks.getTrack(t).segments;
        for (int i = 0; i < segments.getCount(); ++i) {
            for (const double fade :
                 {segments.getSegment(i)->fadeInSeconds, segments.getSegment(i)->fadeOutSeconds}) {
                // The finite check also rejects NaN and infinity.
                EXPECT_TRUE(std::isfinite(fade) && fade >= 0) << t << " " << i;
            }
        }
    }
}
