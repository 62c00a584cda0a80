/*
 * Takes one recording end to end: a 48 kHz tone plays into a private sink while recordAndPaste
 * calls a recorder lambda that captures it, then pastes the take into a 44.1 kHz file that is
 * already loaded. The sink's options serve both the editor and the capture. The lambda also times
 * the take on the player's clock, and the checks afterwards compare that time, the selection and
 * the pitch with what was inserted.
 */
#include "core/engine/SoundFilePlayer.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/Signal.h"
#include "tools/editor/EditorFiles.h"
#include "tools/editor/EditorFrames.h"
#include "tools/recorder/RecorderWorker.h"
#include "tools/recorder/tests/RecordingSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Record and insert with the recorder's real capture: the editor's options reach it, the take
// is made at the edited file's rate and goes in at the cursor, selected.
TEST(EditorTake, ATwoSecondTakeGoesInAtTheCursorAtTheFilesRate) {
    if (!RecordingSink::haveServer())
        GTEST_SKIP() << "needs the private sound server of ./test.sh";
    RecordingSink sink("EditorTake");
    ASSERT_TRUE(sink.ready());
    const std::string base = makeFixture(
        "editor-take-base.wav", toneGraph(44100, 2, 3.0, 300, 300, 0.3), {"-c:a", "pcm_s16le"});
    const std::string tone = makeFixture(
        "editor-take-tone.wav", toneGraph(48000, 2, 10.0, 1000, 1000, 0.5), {"-c:a", "pcm_f32le"});
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(tone.empty());

    CEditorFiles files({0x1000000, 0x4000000});
    ASSERT_TRUE(files.setOptions(&sink.options));
    CEditorFileEntry& entry = files.currentFile();
    entry.path = base;
    ASSERT_TRUE(files.loadFile());
    // Taken before the paste because entry is a reference, so its frame count grows with the
    // insertion.
    const std::uint32_t before = entry.frames;
    const std::uint32_t cursor = 44100;
    // The selection is held as fractions of the file, so a frame number has to be converted with
    // the current frame count. Equal ends make a plain cursor, here one second into a three-second
    // file.
    entry.selectionStart = entry.selectionEnd = editorFractionOf(cursor, entry.frames);

    CSoundFilePlayer player;
    ASSERT_TRUE(player.open(tone));
    double recordedSeconds = 0;
    auto recorder = [&](const CAudioOptions& options, const std::string& path) {
        CRecorderWorker worker;
        CAudioOptions device = options;
        {
            // Held across the refresh, the copy of the device and init, so that the device just
            // looked up is the one opened. The block ends before the recording starts, so the lock
            // is not kept for its two seconds.
            SinkListLock lock;
            sink.refresh();
            device.recordingDevice = sink.options.recordingDevice;
            ASSERT_TRUE(worker.init(&device, CRecorderWorker::FailureProc()));
        }
        player.play();
        // Without this wait the take could begin with silence from before the tone reached the
        // capture.
        ASSERT_TRUE(waitUntil([&] { return worker.getLevel() > 0.1; }));
        const double from = player.getPosition();
        ASSERT_TRUE(worker.startFile(path));
        std::this_thread::sleep_for(2s);
        recordedSeconds = player.getPosition() - from;
        ASSERT_TRUE(worker.stopFile());
        worker.close();
    };
    const std::string take = (scratchFolder("editor-take") / "take.wav").string();
    ASSERT_TRUE(files.recordAndPaste(recorder, take));

    const std::uint32_t inserted = entry.frames - before;
    // Two seconds at 44100 come to about 88200 frames; the tolerance is 4410 of them.
    EXPECT_NEAR(inserted / 44100.0, recordedSeconds, 0.1);
    EXPECT_EQ(entry.rate, 44100);
    EXPECT_EQ(editorFrameOf(entry.selectionStart, entry.frames),
              editorInsertionPointOf(editorFractionOf(cursor, before), before));
    // The selection's end is its last selected frame, hence the + 1.
    EXPECT_EQ(editorFrameOf(entry.selectionEnd, entry.frames) -
                  editorFrameOf(entry.selectionStart, entry.frames) + 1,
              inserted);
    std::vector<float> left;
    const std::uint32_t first = editorFrameOf(entry.selectionStart, entry.frames);
    // Only the middle half is analysed, away from both joins with the 300 Hz base. A take pasted
    // without rate conversion would show 1000 * 44100 / 48000, about 919 Hz, and miss the 2 Hz
    // tolerance below.
    for (std::uint32_t i = first + inserted / 4; i < first + inserted * 3 / 4; ++i)
        left.push_back(editorSample(entry.samples.data()[i], 0) / 32768.0f);
    EXPECT_NEAR(peakFrequency(left, 44100), 1000, 2.0);
    EXPECT_FALSE(std::filesystem::exists(take));
}

} // namespace
