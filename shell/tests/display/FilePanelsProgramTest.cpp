// A voice segment built from three sound files and an external-audio segment from one, on
// the real program through its own file choosers; the saved session is rendered and heard.
#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentMusicExt.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/TrackTypes.h"
#include "platform/settings/SettingsStore.h"
#include "shell/tests/display/ProgramScreen.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace programrun;

namespace {

// The voice panel's Add button and Gap box, and the external-audio panel's File button, as
// the properties pane places them at scale 1.
constexpr int kAddX = 1601, kAddY = 596;
constexpr int kGapX = 1711, kGapY = 649;
constexpr int kFileX = 1599, kFileY = 352;
constexpr int kRenderRate = 8000;

const Shot::Rgb kFilePanelsProgramRowGrey{60, 60, 60};
const Shot::Rgb kSelectedGrey{80, 80, 80};

// The first row of the tracks pane and the row pitch, from the rows' fill down a column.
struct Rows {
    int top = -1, pitch = 0;
};
Rows findRows(const Shot& screen) {
    std::vector<int> tops;
    for (int y = 60; y < 700; ++y) {
        if (screen.at(800, y) == kFilePanelsProgramRowGrey &&
            !(screen.at(800, y - 1) == kFilePanelsProgramRowGrey))
            tops.push_back(y);
    }
    if (tops.size() != kTrackTypeCount)
        return {};
    return {tops[0], tops[1] - tops[0]};
}

// The first and last columns of a segment's block on a row, between `left` and the time
// strip's end at 1533: neither of the rows' greys.
std::pair<int, int> blockSpan(const Shot& screen, int y, int left = 136) {
    return screen.span(left, 1533, y, [&](int x, int yy) {
        return !(screen.at(x, yy) == kFilePanelsProgramRowGrey) &&
               !(screen.at(x, yy) == kSelectedGrey);
    });
}
int blockRight(const Shot& screen, int y) {
    return blockSpan(screen, y).second;
}

// Places of the panels' texts at scale 1: the voice panel's file list and Gap box, the
// external-audio panel's file name and Length label.
struct Area {
    int left, top, right, bottom;
};
constexpr Area kFileListArea{1573, 330, 1885, 570};
constexpr Area kGapBoxArea{1686, 638, 1735, 660};
constexpr Area kFileLabelsArea{1647, 340, 1910, 405};
constexpr Geometry kFileLabelsBox{kFileLabelsArea.left, kFileLabelsArea.top,
                                  kFileLabelsArea.right - kFileLabelsArea.left + 1,
                                  kFileLabelsArea.bottom - kFileLabelsArea.top + 1};

// The pixels of light text in an area, row by row; the fills behind text are all darker.
std::vector<bool> textPixels(const Shot& screen, Area area) {
    std::vector<bool> text;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            const Shot::Rgb c = screen.at(x, y);
            text.push_back(std::max({c.r, c.g, c.b}) >= 150);
        }
    return text;
}

// How many lines of text an area shows: the runs of pixel rows that hold text.
int textLines(const Shot& screen, Area area) {
    const std::vector<bool> text = textPixels(screen, area);
    const auto width = static_cast<std::size_t>(area.right - area.left + 1);
    int lines = 0;
    bool inLine = false;
    for (std::size_t row = 0; row * width < text.size(); ++row) {
        const bool any = std::any_of(text.begin() + static_cast<long>(row * width),
                                     text.begin() + static_cast<long>((row + 1) * width),
                                     [](bool b) { return b; });
        lines += any && !inLine;
        inLine = any;
    }
    return lines;
}

// The amplitude of one frequency in a window of mono samples.
double toneLevel(const std::vector<float>& mono, std::size_t start, std::size_t length, double hz) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / kRenderRate;
        re += mono[start + i] * std::cos(phase);
        im += mono[start + i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(length);
}

// The times (seconds) of the first and the last 10 ms window where the tone sounds.
std::pair<double, double> toneSpan(const testsupport::SoundFile& sound, double hz) {
    std::vector<float> mono;
    for (std::size_t i = 0; i + 1 < sound.samples.size(); i += 2)
        mono.push_back(sound.samples[i] + sound.samples[i + 1]);
    const std::size_t window = kRenderRate / 100;
    double first = -1, last = -1;
    for (std::size_t start = 0; start + window <= mono.size(); start += window) {
        if (toneLevel(mono, start, window, hz) > 0.05) {
            const double t = static_cast<double>(start) / kRenderRate;
            if (first < 0)
                first = t;
            last = t + 0.01;
        }
    }
    return {first, last};
}

} // namespace

TEST(FilePanelsProgramTest, VoiceGapAndExternalFileAreSavedAndRendered) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    const fs::path folder = testsupport::freshFolder("file-panels-program");
    const fs::path data = folder / "data";
    const fs::path config = folder / "config";
    const fs::path saved = folder / "Voices.orv";
    std::vector<std::string> tones;
    for (int hz : {300, 500, 700})
        tones.push_back(testsupport::makeFixture("tone" + std::to_string(hz) + ".wav",
                                                 testsupport::toneGraph(44100, 1, 2, hz)));
    const std::string external =
        testsupport::makeFixture("tone600.wav", testsupport::toneGraph(44100, 1, 3, 600));
    for (const std::string& made : tones)
        ASSERT_FALSE(made.empty());
    ASSERT_FALSE(external.empty());

    std::vector<std::string> env = programEnvironment(data);
    usePrivateSettings(env, config);
    const pid_t studio = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(studio, 0);
    const unsigned long window = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(window, 0u) << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"mousemove", "1700", "900"}));
    Shot screen = grabWhen(folder, [](const Shot& s) { return findRows(s).top > 0; });
    const Rows rows = findRows(screen);
    ASSERT_GT(rows.top, 0);
    const auto middle = [&](int track) { return rows.top + track * rows.pitch + rows.pitch / 2; };
    const auto drag = [&](int x0, int x1, int y) {
        return desktop().drag({{x0, y}, {(x0 + x1) / 2, y}, {x1, y}});
    };
    const auto choose = [&](const std::string& title, const std::string& path) {
        const unsigned long chooser = findWindow(title, 10, folder);
        ASSERT_NE(chooser, 0u) << readText(folder / "err.txt");
        ASSERT_TRUE(sendTo(chooser, {"sleep", "0.3", "type", "--delay", "20", path}));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
        // An untitled chooser cannot be told from other untitled windows.
        if (!title.empty()) {
            ASSERT_TRUE(windowGoes(folder, title));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };

    // Voice: a block on its row, three files through the chooser.
    const int voice = TypeTrack::Voice;
    ASSERT_TRUE(drag(200, 400, middle(voice)));
    for (const std::string& tone : tones) {
        ASSERT_TRUE(xdotool(
            folder, {"mousemove", std::to_string(kAddX), std::to_string(kAddY), "click", "1"}));
        choose("Select sound files", tone);
    }
    ASSERT_TRUE(xdotool(folder, {"mousemove", "1700", "900"}));
    // Three files of 2 s with two gaps of 8 s.
    int wide = -1;
    screen = grabWhen(folder, [&](const Shot& s) {
        wide = blockRight(s, middle(voice));
        return wide > 0 && wide < 300;
    });
    ASSERT_GT(wide, 0);
    ASSERT_LT(wide, 300) << "the block follows its files";

    // Gap 2: the block's right edge moves left.
    ASSERT_TRUE(xdotool(folder, {"mousemove", std::to_string(kGapX), std::to_string(kGapY), "click",
                                 "1", "key", "ctrl+a", "type", "2"}));
    ASSERT_TRUE(xdotool(folder, {"key", "Return", "mousemove", "1700", "900"}));
    screen =
        grabWhen(folder, [&](const Shot& s) { return blockRight(s, middle(voice)) < wide - 5; });
    EXPECT_LT(blockRight(screen, middle(voice)), wide - 5);

    // External audio: a block on its row, the 600 Hz file.
    const int audio = TypeTrack::ExternalAudio;
    ASSERT_TRUE(drag(600, 900, middle(audio)));
    ASSERT_TRUE(xdotool(
        folder, {"mousemove", std::to_string(kFileX), std::to_string(kFileY), "click", "1"}));
    choose("", external);

    // The external file's panel as the chooser left it: its name and "Length: 00:00:03.000"
    // on two lines, the length read from the screen. Then what the voice panel shows, to be
    // seen again after reopening.
    const auto lengthLine = [](const std::string& text) {
        return text.substr(text.find('\n') == std::string::npos ? text.size()
                                                                : text.find('\n') + 1);
    };
    const auto checkLength = [&](const char* when) {
        const std::string shown = desktop().waitForText(
            kFileLabelsBox,
            [&](const std::string& text) { return lengthLine(text) == "Length: 00:00:03.000"; }, 6s,
            TextLayout::Block);
        EXPECT_EQ(lengthLine(shown), "Length: 00:00:03.000") << when << ": " << shown;
        const Shot screen = grab(folder);
        EXPECT_EQ(textLines(screen, kFileLabelsArea), 2) << when << ": the file's name and length";
    };
    // A block is selected by a click in its middle, where the screen shows it: a new
    // block's start lies left of where its drag began, and a block of 3 s is drawn wider
    // than its time.
    const auto showPanel = [&](int track, int searchFrom) {
        const Shot shot = grab(folder);
        if (!shot.valid())
            return false;
        const auto [left, right] = blockSpan(shot, middle(track), searchFrom);
        return left >= 0 && xdotool(folder, {"mousemove", std::to_string((left + right) / 2),
                                             std::to_string(middle(track)), "click", "1", "sleep",
                                             "0.5", "mousemove", "1700", "1000", "sleep", "0.3"});
    };
    ASSERT_TRUE(xdotool(folder, {"mousemove", "1700", "1000", "sleep", "0.3"}));
    checkLength("after the chooser");
    ASSERT_TRUE(showPanel(voice, 150));
    const Shot voicePanel =
        grabWhen(folder, [](const Shot& shot) { return textLines(shot, kFileListArea) == 3; });
    EXPECT_EQ(textLines(voicePanel, kFileListArea), 3) << "a row for each file";
    EXPECT_EQ(textLines(voicePanel, kGapBoxArea), 1);
    // The external-audio block again, by a click: its panel shows the same length.
    ASSERT_TRUE(showPanel(audio, 500));
    checkLength("selected again");

    // Save through the chooser.
    ASSERT_TRUE(sendTo(window, {"key", "ctrl+s"}));
    const unsigned long saveAs = findWindow("Save As", 10, folder);
    ASSERT_NE(saveAs, 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(sendTo(saveAs, {"key", "ctrl+a", "type", "--delay", "20", saved.string()}));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    EXPECT_NE(findWindow("Voices - ORVEN Studio", 20, folder), 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(sendDeleteWindow(window));
    EXPECT_EQ(waitForExit(studio, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");

    // Opened again in a new run, the voice panel shows the same names and Gap.
    const pid_t again = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
    ASSERT_GT(again, 0);
    const unsigned long reopened = findWindow("Untitled - ORVEN Studio", 20, folder);
    ASSERT_NE(reopened, 0u) << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(sendTo(reopened, {"key", "ctrl+o"}));
    const unsigned long open = findWindow("Open a session file", 10, folder);
    ASSERT_NE(open, 0u) << readText(folder / "err.txt");
    ASSERT_TRUE(sendTo(open, {"sleep", "0.3", "type", "--delay", "20", saved.string()}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(xdotool(folder, {"key", "Return"}));
    ASSERT_NE(findWindow("Voices - ORVEN Studio", 20, folder), 0u) << readText(folder / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(showPanel(voice, 150));
    const Shot voiceAgain = grab(folder);
    EXPECT_EQ(textPixels(voiceAgain, kFileListArea), textPixels(voicePanel, kFileListArea))
        << "the same three names";
    EXPECT_EQ(textPixels(voiceAgain, kGapBoxArea), textPixels(voicePanel, kGapBoxArea))
        << "the same Gap";
    ASSERT_TRUE(showPanel(audio, 500));
    checkLength("reopened");
    // The reopened session asks to be saved on closing once its block was clicked; No ends
    // the run without writing the file again.
    ASSERT_TRUE(sendDeleteWindow(reopened));
    if (windowAppears(folder, kBoxTitle)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(xdotool(folder, {"mousemove", "959", "625", "click", "1"}));
    }
    EXPECT_EQ(waitForExit(again, 20000), 0) << readText(folder / "err.txt");
    EXPECT_EQ(readText(folder / "err.txt").find("Sanitizer"), std::string::npos)
        << readText(folder / "err.txt");

    // The file holds the three names and Gap 2.
    COrvenDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(saved.string()));
    const CSegments& voices = doc.tracks.getTrack(voice).segments;
    ASSERT_EQ(voices.getCount(), 1);
    const auto& spoken = dynamic_cast<const CSegmentSuggestions&>(*voices.getSegment(0));
    std::vector<std::string> names;
    for (const CFileListEntry& entry : spoken.files)
        names.push_back(entry.path);
    EXPECT_EQ(names, tones);
    EXPECT_EQ(spoken.gap.getValue(), 2);
    const CSegments& audios = doc.tracks.getTrack(audio).segments;
    ASSERT_EQ(audios.getCount(), 1);
    EXPECT_EQ(dynamic_cast<const CSegmentMusicExt&>(*audios.getSegment(0)).path, external);

    // Rendered: the 700 Hz tone 8 s after the 300 Hz one; the 600 Hz file for 3 s.
    const fs::path rendered = folder / "voices.wav";
    ASSERT_EQ(runToEnd({ORVEN_RENDER_TOOL, saved.string(), rendered.string(), "--rate",
                        std::to_string(kRenderRate)},
                       folder, 600000),
              0)
        << readText(folder / "run-err.txt");
    const testsupport::SoundFile sound = testsupport::readSoundFile(rendered.string());
    ASSERT_TRUE(sound.opened);
    ASSERT_EQ(sound.channels, 2);
    const auto first = toneSpan(sound, 300);
    const auto third = toneSpan(sound, 700);
    ASSERT_GE(first.first, 0);
    ASSERT_GE(third.first, 0);
    EXPECT_NEAR(third.first - first.first, 8.0, 0.05);
    const auto file = toneSpan(sound, 600);
    ASSERT_GE(file.first, 0);
    EXPECT_NEAR(file.second - file.first, 3.0, 0.05);
    fs::remove(rendered);
}
