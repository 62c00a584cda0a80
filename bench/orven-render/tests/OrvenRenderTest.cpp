/*
 * Runs the built tool as a separate process and judges it by its exit status, its printed text and
 * the files it leaves. Each test works in a folder from freshFolder and writes its input there if
 * it needs one. The statuses expected are 0 for success, 1 for work that failed and 2 for a wrong
 * command line.
 */
#include "core/model/AtomicFile.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/Programs.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testsupport;

namespace {

// Runs the tool with its error output captured; paths come from the test itself.
CommandRun runTool(const std::string& arguments) {
    // Joining stderr to stdout puts the messages and the usage into run.output, where the tests
    // look for them.
    return runCommand(std::string("'") + ORVEN_RENDER_TOOL + "' " + arguments + " 2>&1");
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

} // namespace

TEST(OrvenRender, ResavesThroughTheDocument) {
    auto folder = freshFolder("render");
    std::string error;
    auto in = folder / "old.orv";
    ASSERT_TRUE(writeFileAtomically(in.string(), buildSession(6030), error));
    auto out = folder / "new.orv";
    CommandRun run = runTool("--resave " + quoted(out) + " " + quoted(in));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFileBytes(out.string(), bytes, error));
    ASSERT_GE(bytes.size(), 8u);
    // The version lies low byte first: 0x1B61 is 27 * 256 + 97 = 7009, although the input was
    // built as 6030.
    EXPECT_EQ(bytes[4], 0x61); // written as 7009
    EXPECT_EQ(bytes[5], 0x1B);

    // Resaving the new file changes nothing.
    auto again = folder / "again.orv";
    EXPECT_EQ(runTool("--resave " + quoted(again) + " " + quoted(out)).status, 0);
    std::vector<std::uint8_t> second;
    ASSERT_TRUE(readFileBytes(again.string(), second, error));
    EXPECT_EQ(bytes, second);
}

TEST(OrvenRender, RefusedAndDamagedFilesPrintTheMessage) {
    auto folder = freshFolder("render-refused");
    std::string error;
    auto old = folder / "6020.orv";
    ASSERT_TRUE(writeFileAtomically(old.string(), buildSession(6020), error));
    CommandRun refused = runTool("--resave " + quoted(folder / "x.orv") + " " + quoted(old));
    EXPECT_EQ(refused.status, 1);
    // The whole output is compared, so any extra line printed at start-up would fail this too.
    EXPECT_EQ(refused.output, "Session File: The version of the session file is too old.\n"
                              "You can still use this session file with the old ORVEN "
                              "software.\n");
    std::vector<std::uint8_t> cut = buildSession(7009);
    cut.resize(cut.size() / 2);
    auto damaged = folder / "cut.orv";
    ASSERT_TRUE(writeFileAtomically(damaged.string(), cut, error));
    CommandRun broken = runTool("--resave " + quoted(folder / "y.orv") + " " + quoted(damaged));
    EXPECT_EQ(broken.status, 1);
    // rfind from position 0 can match only at the start, so this asks that the output begin with
    // the caption, whatever the message says.
    EXPECT_EQ(broken.output.rfind("Session File: ", 0), 0u) << broken.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "y.orv"));
    // Without file names argc is 2, below main's minimum of 3.
    EXPECT_EQ(runTool("--resave").status, 2);
}

TEST(OrvenRender, UnknownAndOutOfRangeOptionsPrintTheUsage) {
    const std::string out = quoted(freshFolder("render-usage") / "out.wav");
    // Each limit is tried one step outside, such as 7999 below 8000 and 4294967296 above the
    // largest 32-bit seed. An option without its value makes the word count odd and is refused
    // before any option is read.
    for (const std::string options :
         {"--rate 7999", "--rate 192001", "--seed -1", "--seed 4294967296", "--speed 2",
          "--rate 8000 --seed", "--rate", "--threads 0", "--threads 257", "--length 0",
          "--length 86401", "--write-midi"}) {
        SCOPED_TRACE(options);
        const CommandRun run = runTool("--reference plain " + out + " " + options);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("usage: "), std::string::npos) << run.output;
    }
}

// The music's notes go to a standard MIDI file, and the render after it gives the frames it
// gives without the file: the capture plays the lane's performance without taking from it.
TEST(OrvenRender, WritesTheMusicsNotesAsAMidiFile) {
    const auto folder = freshFolder("render-midi");
    // The seed has to be given: without it the run that writes the MIDI file would fix seed 1
    // while the other started from the clock, and their samples could not be compared.
    const std::string common = " --rate 8000 --length 20 --seed 3";
    const CommandRun plain = runTool("--reference music " + quoted(folder / "plain.wav") + common);
    ASSERT_EQ(plain.status, 0) << plain.output;
    const CommandRun written = runTool("--reference music " + quoted(folder / "midi.wav") + common +
                                       " --write-midi " + quoted(folder / "notes.mid"));
    ASSERT_EQ(written.status, 0) << written.output;
    EXPECT_NE(written.output.find("midi: "), std::string::npos) << written.output;
    // The samples, not the files: the float file's peak chunk holds the time it was written.
    const SoundFile before = readSoundFile((folder / "plain.wav").string());
    const SoundFile after = readSoundFile((folder / "midi.wav").string());
    ASSERT_EQ(before.frames, 20 * 8000);
    EXPECT_TRUE(before.samples == after.samples);

    std::string error;
    std::vector<std::uint8_t> midi;
    ASSERT_TRUE(readFileBytes((folder / "notes.mid").string(), midi, error));
    // The 22 bytes are the 14-byte header chunk and the 8 bytes of the track's id and length, so
    // the reads below stay inside the file.
    ASSERT_GT(midi.size(), 22u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    EXPECT_EQ(std::string(midi.begin() + 14, midi.begin() + 18), "MTrk");
    // The length is stored high byte first, and the file's one track must reach to its end.
    const std::size_t track = (std::size_t{midi[18]} << 24) | (std::size_t{midi[19]} << 16) |
                              (std::size_t{midi[20]} << 8) | midi[21];
    EXPECT_EQ(track, midi.size() - 22);
    EXPECT_GT(track, 200u); // twenty seconds of the piece hold many notes

    // 44110 is no multiple of 100, and the plain session has no music segment. Both runs end in
    // writeMidi before its file is written.
    for (const std::string& refused : {"--reference music " + quoted(folder / "x.wav") +
                                           " --rate 44110 --write-midi " + quoted(folder / "x.mid"),
                                       "--reference plain " + quoted(folder / "y.wav") +
                                           " --write-midi " + quoted(folder / "y.mid")}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(runTool(refused).status, 1);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "x.mid"));
    EXPECT_FALSE(std::filesystem::exists(folder / "y.mid"));
}
