// A session exported from the toolbar lands in "End of Export" on the real program: the
// new file is renamed, a taken name is refused, a move into a folder that holds the name
// fails and one onto another file system moves it, and Finish closes the dialog; "Export
// video" writes the session's background video again with the export as its sound.
#include "shell/tests/display/ProgramRun.h"
#include "shell/tests/display/ProgramScreen.h"

#include "core/base/Registry.h"
#include "core/model/OrvenDoc.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/MediaProbe.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"
#include "testsupport/VideoClips.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

using namespace programrun;

namespace {

// The toolbar's Export at scale 1.
constexpr int kExportButtonX = 468, kExportButtonY = 30;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The screen as a PNG picture in test-artefacts/ of the test's working folder, which stays
// after the run.
void keepScreenshot(const fs::path& folder, const std::string& name) {
    const Shot shot = grab(folder);
    ASSERT_TRUE(shot.valid());
    const fs::path artefacts = fs::current_path() / "test-artefacts";
    fs::create_directories(artefacts);
    runToEnd({"ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24",
              "-video_size", "1920x1080", "-i", (folder / "screen.rgb").string(),
              (artefacts / ("export-end-" + name + ".png")).string()},
             folder);
}

// Twelve seconds of one tone, with a background video when one is given, saved by the
// document's own code.
void writeSession(const fs::path& path, const fs::path& video = {}) {
    COrvenDoc doc;
    doc.length = 12;
    doc.videoPath = video.string();
    const int track = doc.tracks.addTrack(-1, TypeTrack::Tone);
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
    auto& tone = static_cast<CSegmentTone&>(*made);
    tone.start = 0.0;
    tone.end = 1.0;
    tone.carrier.setValue(220.0);
    doc.tracks.getTrack(track).segments.insertSegment(std::move(made));
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
}

bool otherFileSystem(const fs::path& a, const fs::path& b) {
    struct stat x {
    }, y{};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev != y.st_dev;
}

// "End of Export" is 320 x 258 dialog units; its rows at scale 1 are 35 pixels each, from
// 90 dialog units down.
constexpr double kEndUnitsWide = 320, kEndUnitsHigh = 258;
constexpr int kRowPixels = 35;
constexpr int kExportVideoRow = 0;
constexpr int kFinishRow = 4;

struct Studio {
    fs::path folder;
    pid_t program = -1;
    unsigned long window = 0;
    // "End of Export" once an export is done, and where it is.
    unsigned long end = 0;
    Geometry endPlace;

    bool xdotool(const std::vector<std::string>& arguments) const {
        return programrun::xdotool(folder, arguments);
    }
    bool clickAt(int x, int y) const {
        return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    std::string errors() const { return readText(folder / "err.txt"); }

    // Starts the program with its exports going into a folder, in a format (0 WAV, 1 MP3).
    void start(const fs::path& exports, int format) {
        std::vector<std::string> env = programEnvironment(folder / "data");
        usePrivateSettings(env, folder / "config");
        {
            platform::settings::Store settings(folder / "config" / "tavrinoch" /
                                               "orven-studio-7.conf");
            settings.write(kRegistryKeyPath, "FolderExport", exports.string());
            settings.write(kRegistryKeyPath, "OptionsExportFormatType", std::to_string(format));
        }
        program = spawn({ORVEN_STUDIO_PROGRAM}, env, folder / "out.txt", folder / "err.txt");
        ASSERT_GT(program, 0);
        window = findWindow("Untitled - ORVEN Studio", 20, folder);
        ASSERT_NE(window, 0u) << errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Ctrl+O and the session's path typed into the file chooser.
    void open(const fs::path& session) {
        ASSERT_TRUE(sendTo(window, {"key", "ctrl+o"}));
        const unsigned long chooser = findWindow("Open a session file", 10, folder);
        ASSERT_NE(chooser, 0u) << errors();
        ASSERT_TRUE(sendTo(chooser, {"type", session.string()}));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(sendTo(chooser, {"key", "Return"}));
        window = findWindow(session.stem().string() + " - ORVEN Studio", 10, folder);
        ASSERT_NE(window, 0u) << errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Export on the toolbar, then "End of Export" once the export is written.
    void exportSession() {
        ASSERT_TRUE(clickAt(kExportButtonX, kExportButtonY));
        end = findWindow("End of Export", 60, folder);
        ASSERT_NE(end, 0u) << errors();
        endPlace = windowGeometry(folder, end);
        ASSERT_GT(endPlace.width, 300);
    }

    // A point of the dialog from its size in dialog units.
    bool clickInEnd(double x, double y) const {
        return clickAt(endPlace.x + int(x * endPlace.width / kEndUnitsWide),
                       endPlace.y + int(y * endPlace.height / kEndUnitsHigh));
    }
    bool clickRow(int row) const {
        return clickInEnd(160, 90 + (row * kRowPixels + 17) * kEndUnitsHigh / endPlace.height);
    }

    // The program's message box answered with its first button, which has the focus when it
    // opens; the window manager gives the dialog beneath the keyboard again.
    void answerBox() {
        const unsigned long box = boxAppears(folder);
        ASSERT_NE(box, 0u) << "a message box";
        ASSERT_TRUE(desktop().answer(box, {"Return"}));
        ASSERT_TRUE(desktop().waitForFocus(end)) << "End of Export has the keyboard again";
    }

    // Finish, the last row, then the studio closed: it ends cleanly.
    void finishAndQuit() {
        ASSERT_TRUE(clickRow(kFinishRow));
        EXPECT_TRUE(windowGoes(folder, "End of Export"));
        ASSERT_TRUE(sendDeleteWindow(window));
        EXPECT_EQ(waitForExit(std::exchange(program, -1), 20000), 0) << errors();
        EXPECT_EQ(errors().find("Sanitizer"), std::string::npos) << errors();
    }
};

// The numbered clip's pictures with a sine of their own as the sound.
fs::path makeClipWithSine(const fs::path& folder, const fs::path& path, double hz) {
    const fs::path pictures = testsupport::videoClip(testsupport::VideoClip::NumberedMp4);
    if (runToEnd({"ffmpeg",
                  "-nostdin",
                  "-y",
                  "-loglevel",
                  "error",
                  "-i",
                  pictures.string(),
                  "-f",
                  "lavfi",
                  "-i",
                  "sine=frequency=" + std::to_string(hz) + ":sample_rate=44100:d=12",
                  "-map",
                  "0:v:0",
                  "-map",
                  "1:a:0",
                  "-c:v",
                  "copy",
                  "-c:a",
                  "aac",
                  path.string()},
                 folder) != 0)
        return {};
    return path;
}

// The middle seconds of the left channel, away from the encoders' start and end.
std::vector<float> middleOf(const testsupport::DecodedSound& sound) {
    const auto rate = static_cast<std::size_t>(sound.rate);
    return testsupport::slice(testsupport::channel(sound.samples, 2, 0), 2 * rate, 8 * rate);
}

// A folder of the test's own, with the one the exports go into.
class ExportEndProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !std::getenv("PULSE_SERVER"))
            GTEST_SKIP() << "needs the X and sound servers of test.sh";
        studio.folder = testsupport::freshFolder(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        exports = folder / "exports";
        fs::create_directories(exports);
    }
    // A test that stopped early leaves no studio behind.
    void TearDown() override {
        if (studio.program > 0)
            waitForExit(studio.program, 0);
    }

    Studio studio;
    const fs::path& folder = studio.folder;
    fs::path exports;
};

} // namespace

TEST_F(ExportEndProgramTest, RenameRefuseMoveAndFinishAfterAnExport) {
    const fs::path holding = folder / "holding";
    fs::create_directories(holding);
    const fs::path elsewhere =
        fs::path("/dev/shm") / ("orven-export-end-" + std::to_string(::getpid()));
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    struct Cleanup {
        fs::path path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup{elsewhere};
    writeSession(folder / "calmtest.orv");

    ASSERT_NO_FATAL_FAILURE(studio.start(exports, 1));
    ASSERT_NO_FATAL_FAILURE(studio.open(folder / "calmtest.orv"));
    ASSERT_NO_FATAL_FAILURE(studio.exportSession());
    ASSERT_EQ(namesIn(exports).size(), 1u);
    const std::string exported = namesIn(exports)[0];
    EXPECT_EQ(fs::path(exported).extension(), ".mp3") << exported;
    const std::string content = bytesOf(exports / exported);
    EXPECT_GT(content.size(), 100000u) << "twelve seconds at 192 kbps";
    keepScreenshot(folder, "end-of-export");

    const unsigned long end = studio.end;
    const auto rename = [&](const std::string& name) {
        ASSERT_TRUE(studio.clickInEnd(60, 43));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(sendTo(end, {"type", name}));
        ASSERT_TRUE(sendTo(end, {"key", "Return"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    const auto moveTo = [&](const fs::path& target) {
        ASSERT_TRUE(studio.clickInEnd(283, 75));
        const unsigned long chooser = findWindow("Select destination folder", 10, folder);
        ASSERT_NE(chooser, 0u) << studio.errors();
        ASSERT_TRUE(sendTo(chooser, {"key", "ctrl+l", "type", target.string() + "/"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(sendTo(chooser, {"key", "Return"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Return may only have opened the folder; Select takes it then.
        if (windowShown("Select destination folder")) {
            ASSERT_TRUE(sendTo(chooser, {"key", "alt+s"}));
        }
        ASSERT_TRUE(windowGoes(folder, "Select destination folder"));
    };

    rename("calm");
    EXPECT_EQ(namesIn(exports), std::vector<std::string>{"calm.mp3"});
    EXPECT_EQ(bytesOf(exports / "calm.mp3"), content);

    std::ofstream(exports / "taken.mp3") << "another export";
    rename("taken");
    studio.answerBox();
    EXPECT_EQ(namesIn(exports), (std::vector<std::string>{"calm.mp3", "taken.mp3"}));
    EXPECT_EQ(bytesOf(exports / "calm.mp3"), content);
    EXPECT_EQ(bytesOf(exports / "taken.mp3"), "another export");

    std::ofstream(holding / "calm.mp3") << "held";
    moveTo(holding);
    studio.answerBox();
    EXPECT_EQ(bytesOf(exports / "calm.mp3"), content);
    EXPECT_EQ(bytesOf(holding / "calm.mp3"), "held");

    moveTo(elsewhere);
    studio.answerBox();
    EXPECT_EQ(bytesOf(elsewhere / "calm.mp3"), content);
    EXPECT_FALSE(fs::exists(exports / "calm.mp3"));
    if (!otherFileSystem(elsewhere, exports))
        ADD_FAILURE() << "/dev/shm is on the export folder's file system: no move across";
    keepScreenshot(folder, "after-move");

    studio.finishAndQuit();
}

TEST_F(ExportEndProgramTest, ExportVideoWritesTheBackgroundVideoWithTheExportAsItsSound) {
    const fs::path videos = folder / "videos";
    fs::create_directories(videos);
    // The clip's own sound is far from the session's tone.
    constexpr double kClipSineHz = 1000.0;
    const fs::path clip = makeClipWithSine(folder, videos / "numbered.mp4", kClipSineHz);
    ASSERT_FALSE(clip.empty()) << readText(folder / "run-err.txt");
    writeSession(folder / "withvideo.orv", clip);

    ASSERT_NO_FATAL_FAILURE(studio.start(exports, 1));
    ASSERT_NO_FATAL_FAILURE(studio.open(folder / "withvideo.orv"));
    ASSERT_NE(findWindow("Background Video - numbered.mp4", 20, folder), 0u) << studio.errors();
    ASSERT_NO_FATAL_FAILURE(studio.exportSession());
    ASSERT_EQ(namesIn(exports).size(), 1u);
    const fs::path exported = exports / namesIn(exports)[0];

    // The job writes under a name of its own and gives the output its name once complete.
    const fs::path output = videos / "numbered-orven.mp4";
    ASSERT_TRUE(studio.clickRow(kExportVideoRow));
    for (int attempt = 0; attempt < 600 && !fs::exists(output); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(output)) << studio.errors();
    ASSERT_TRUE(boxAppears(folder)) << "Video exported successfully.";
    keepScreenshot(folder, "video-exported");
    // OK, not Show.
    studio.answerBox();
    EXPECT_EQ(namesIn(videos), (std::vector<std::string>{"numbered-orven.mp4", "numbered.mp4"}));
    studio.finishAndQuit();

    const testsupport::ProbedStreams probed = testsupport::probeStreams(output.string());
    EXPECT_EQ(probed.types, (std::vector<std::string>{"video", "audio"}));
    EXPECT_EQ(probed.codecs, (std::vector<std::string>{"h264", "aac"}));
    ASSERT_EQ(probed.seconds.size(), 2u);
    EXPECT_NEAR(probed.seconds[0], 12.0, 0.05);
    const std::vector<std::string> pictures = testsupport::pictureHashes(output.string());
    EXPECT_EQ(pictures.size(), 12u * testsupport::kNumberedRate);
    EXPECT_EQ(pictures, testsupport::pictureHashes(clip.string()));

    // The export's length as decoded: an MP3's own duration is a guess from its bit rate.
    const testsupport::DecodedSound sound = testsupport::decodeSound(output.string());
    const testsupport::DecodedSound session = testsupport::decodeSound(exported.string());
    ASSERT_GT(sound.rate, 0);
    ASSERT_GT(session.rate, 0);
    EXPECT_NEAR(probed.seconds[1], session.seconds(), 0.05);
    EXPECT_NEAR(sound.seconds(), session.seconds(), 0.05);

    // The session's tone, as the export holds it, in place of the clip's sine.
    const std::vector<float> heard = middleOf(sound);
    const double tone = testsupport::peakFrequency(middleOf(session), session.rate);
    EXPECT_NEAR(tone, 220.0, 1.0) << "the session's carrier, on the left";
    EXPECT_NEAR(testsupport::peakFrequency(heard, sound.rate), tone, 2.0);
    const std::vector<double> wave(heard.begin(), heard.end());
    EXPECT_GT(testsupport::toneAmplitude(wave, tone, sound.rate),
              20 * testsupport::toneAmplitude(wave, kClipSineHz, sound.rate));
}
