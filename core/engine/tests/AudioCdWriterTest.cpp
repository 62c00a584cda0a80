#include "core/engine/AudioCdWriter.h"

#include "core/engine/AudioCdTrack.h"
#include "core/engine/tests/FakeCdDrives.h"
#include "core/engine/tests/WavTestFiles.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace platform::cd;
using namespace fakecd;

namespace {

constexpr const char* kInsertDisc = "Please insert an empty disc into the CD/DVD drive, wait a few "
                                    "seconds and click the OK button to continue.";

// The user at the message boxes: each insert prompt runs the next scripted action, whose
// result is the button pressed (true for OK).
class ScriptedUser : public IAudioCdMessages {
public:
    bool askToInsertDisc(const std::string& text) override {
        prompts.push_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected prompt";
            return false;
        }
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer();
    }
    void showError(const std::string& text, const std::string& details) override {
        errors.push_back({text, details});
    }

    std::deque<std::function<bool()>> answers;
    std::vector<std::string> prompts;
    std::vector<std::pair<std::string, std::string>> errors;
};

struct ProgressLog : IAudioCdProgress {
    void setStatusText(const std::string& text) override {
        labels.push_back(text);
        threads.push_back(std::this_thread::get_id());
    }
    void setProgress(double fraction) override {
        bars.push_back(fraction);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> labels;
    std::vector<double> bars;
    std::vector<std::thread::id> threads;
};

std::vector<std::uint8_t> padded(std::vector<std::uint8_t> pcm) {
    pcm.resize(std::size_t(audioCdSectorCount(pcm.size()) * kAudioCdSectorBytes), 0);
    return pcm;
}

class AudioCdWriterTest : public ::testing::Test {
public:
    AudioCdWriterTest() : pcm(pcmPattern(20 * kAudioCdSectorBytes + 1000)) {
        wavPath = (wavScratchFolder() / "burn.wav").string();
        // Chunks before and after the samples that must stay off the disc.
        CWavFileBuilder()
            .fmt()
            .chunk("LIST", std::vector<std::uint8_t>(33, 'L'))
            .data(pcm)
            .chunk("id3 ", std::vector<std::uint8_t>(64, 'T'))
            .write(wavPath);
    }

    bool burn(int burnerIndex = 0) {
        return writer.writeAudioCd(progress, user, wavPath, burnerIndex);
    }

    FakeDrives drives;
    FakeMachine& machine = drives.machine;
    CAudioCdWriter writer{drives};
    ScriptedUser user;
    ProgressLog progress;
    std::vector<std::uint8_t> pcm;
    std::string wavPath;
};

} // namespace

TEST(AudioCdTrack, SectorArithmetic) {
    struct Case {
        std::uint64_t pcmBytes;
        std::int64_t sectors;
    };
    const Case cases[] = {
        {0, 0},
        {4, 1},
        {2352, 1},
        {2356, 2},
        {4704, 2},
        // 10 000 000 bytes of samples fill 4251 sectors and 704 bytes of one more.
        {10000000, 4252}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pcmBytes);
        EXPECT_EQ(audioCdSectorCount(c.pcmBytes), c.sectors);
    }
}

TEST(AudioCdTrack, TenMillionByteFileKeepsEverySampleAndPadsTheLastSector) {
    const auto pcm = pcmPattern(10000000 - 44);
    const fs::path path = wavScratchFolder() / "ten-million.wav";
    CWavFileBuilder().fmt().data(pcm).write(path);
    ASSERT_EQ(fs::file_size(path), 10000000u);

    CAudioCdTrack track;
    ASSERT_EQ(track.open(path.string()), WavOpenResult::ok);
    EXPECT_EQ(track.sectorCount(), 4252);
    EXPECT_EQ(track.size(), 4252 * 2352);
    std::vector<std::uint8_t> burned;
    std::vector<std::uint8_t> sector(2352);
    int got;
    while ((got = track.read(sector.data(), 2352)) > 0) {
        ASSERT_EQ(got, 2352);
        burned.insert(burned.end(), sector.begin(), sector.end());
    }
    EXPECT_EQ(got, 0);
    ASSERT_EQ(burned.size(), 4252u * 2352u);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), burned.begin())) << "samples shifted";
    EXPECT_TRUE(std::all_of(burned.begin() + std::ptrdiff_t(pcm.size()), burned.end(),
                            [](std::uint8_t b) { return b == 0; }))
        << "padding is not silence";
    track.close();
    fs::remove(path);
}

TEST(AudioCdTrack, FileCutWhileBurningFailsInsteadOfBurningSilence) {
    // Larger than any read-ahead of the file stream.
    const auto pcm = pcmPattern(200 * 2352);
    const fs::path path = wavScratchFolder() / "cut.wav";
    CWavFileBuilder().fmt().data(pcm).write(path);
    CAudioCdTrack track;
    ASSERT_EQ(track.open(path.string()), WavOpenResult::ok);
    std::vector<std::uint8_t> sector(2352);
    ASSERT_EQ(track.read(sector.data(), 2352), 2352);
    fs::resize_file(path, 44 + 2352 + 100);
    int result = 0;
    for (int i = 1; i < 200 && result != -1; ++i)
        result = track.read(sector.data(), 2352);
    EXPECT_EQ(result, -1);
    track.close();
    fs::remove(path);
}

TEST(PublishAudioEvent, LabelsAndBar) {
    struct Case {
        WritePhase phase;
        std::int64_t sector, count;
        const char* label; // null: nothing changes
        double bar;
    };
    const Case cases[] = {
        {WritePhase::preparing, 50, 100, "Preparing...", 0.5},
        {WritePhase::writing, 5, 100, "Preparing...", 0.05},
        {WritePhase::writing, 6, 100, "Writing...6%", 0.06},
        {WritePhase::writing, 5099, 10000, "Writing...50%", 0.5099},
        {WritePhase::writing, 94, 100, "Writing...94%", 0.94},
        {WritePhase::writing, 95, 100, "Finishing...", 0.95},
        {WritePhase::finishing, 30, 100, "Finishing...", 0.3},
        {WritePhase::other, 1, 100, "Preparing...", 0.01},
        {WritePhase::other, 97, 100, "Finishing...", 0.97},
        {WritePhase::other, 50, 100, nullptr, 0},
        {WritePhase::writing, 0, 0, "Preparing...", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.phase) << " " << c.sector << "/" << c.count);
        ProgressLog log;
        CPublishAudioEvent(log).Update({c.phase, c.sector, c.count});
        if (!c.label) {
            EXPECT_TRUE(log.labels.empty());
            EXPECT_TRUE(log.bars.empty());
            continue;
        }
        ASSERT_EQ(log.labels.size(), 1u);
        EXPECT_EQ(log.labels[0], c.label);
        ASSERT_EQ(log.bars.size(), 1u);
        EXPECT_DOUBLE_EQ(log.bars[0], c.bar);
    }
}

TEST_F(AudioCdWriterTest, BurnsOnlyThePaddedSamplesOnTheChosenBurner) {
    ASSERT_TRUE(burn(1));
    EXPECT_TRUE(user.errors.empty());
    EXPECT_TRUE(user.prompts.empty());
    ASSERT_EQ(machine.openedAddresses, std::vector<std::string>{"/dev/sr1"});
    EXPECT_EQ(machine.clientName, "ORVEN Studio");
    ASSERT_EQ(machine.burnedDiscs.size(), 1u);
    EXPECT_EQ(machine.burnedDiscs[0], padded(pcm));
    EXPECT_EQ(machine.ejects, 1);
    EXPECT_EQ(machine.drivesOpen, 0);

    // 21 sectors: preparing first, then writing past 6 %, finishing past 94 %.
    ASSERT_FALSE(progress.labels.empty());
    EXPECT_EQ(progress.labels.front(), "Preparing...");
    EXPECT_EQ(progress.labels.back(), "Finishing...");
    EXPECT_NE(std::find(progress.labels.begin(), progress.labels.end(), "Writing...52%"),
              progress.labels.end()); // 11 of 21 sectors
    EXPECT_DOUBLE_EQ(progress.bars.back(), 1.0);
}

TEST_F(AudioCdWriterTest, InsertPromptRepeatsUntilABlankDiscIsIn) {
    machine.tray = MediaStatus::noDisc;
    user.answers = {[&] { return true; }, // OK without doing anything
                    [&] {
                        machine.tray = MediaStatus::unsupported; // a written disc
                        return true;
                    },
                    [&] {
                        machine.tray = MediaStatus::blankCd;
                        return true;
                    }};
    ASSERT_TRUE(burn());
    EXPECT_EQ(user.prompts, std::vector<std::string>(3, kInsertDisc));
    EXPECT_EQ(machine.burnedDiscs.size(), 1u);
    EXPECT_TRUE(user.errors.empty());
}

TEST_F(AudioCdWriterTest, CancelAtThePromptEndsQuietly) {
    machine.tray = MediaStatus::noDisc;
    user.answers = {[] { return true; }, [] { return false; }};
    EXPECT_FALSE(burn());
    EXPECT_EQ(user.prompts.size(), 2u);
    EXPECT_TRUE(user.errors.empty());
    EXPECT_TRUE(machine.burnedDiscs.empty());
    EXPECT_EQ(machine.ejects, 0);
    EXPECT_EQ(machine.drivesOpen, 0);
}

TEST_F(AudioCdWriterTest, EachCopyNeedsAFreshBlankDisc) {
    ASSERT_TRUE(burn());
    // The first copy was ejected; the user puts a written disc back, then a blank one.
    user.answers = {[&] {
                        machine.tray = MediaStatus::unsupported;
                        return true;
                    },
                    [&] {
                        machine.tray = MediaStatus::blankCd;
                        return true;
                    }};
    ASSERT_TRUE(burn());
    EXPECT_EQ(user.prompts.size(), 2u);
    ASSERT_EQ(machine.burnedDiscs.size(), 2u);
    EXPECT_EQ(machine.burnedDiscs[0], padded(pcm));
    EXPECT_EQ(machine.burnedDiscs[1], machine.burnedDiscs[0]);
    EXPECT_EQ(machine.ejects, 2);
}

TEST_F(AudioCdWriterTest, FreeCapacityIsCheckedBeforeAnythingIsWritten) {
    const std::int64_t sectors = audioCdSectorCount(pcm.size());
    machine.freeSectors = sectors;
    ASSERT_TRUE(burn()) << "a track that just fits";

    machine.tray = MediaStatus::blankCd;
    machine.freeSectors = sectors - 1;
    EXPECT_FALSE(burn());
    ASSERT_EQ(user.errors.size(), 1u);
    EXPECT_EQ(user.errors[0].first, "The session is too long for the disc in the drive: it lasts "
                                    "0:01 minutes, but the disc holds only 0:00 minutes.");
    EXPECT_EQ(user.errors[0].second,
              "Please insert a blank disc with more room, or shorten the session.");
    EXPECT_EQ(machine.burnedDiscs.size(), 1u);

    user.errors.clear();
    machine.freeSectors = -1; // the drive cannot tell: let the burn decide
    EXPECT_TRUE(burn());
    EXPECT_TRUE(user.errors.empty());
}

TEST_F(AudioCdWriterTest, TooLongTextInMinutes) {
    // 80 minutes of samples for a 74-minute disc; a sparse file, the check reads none of it.
    const std::uint32_t pcmBytes = 80u * 60u * 44100u * 4u;
    const fs::path longWav = wavScratchFolder() / "long.wav";
    CWavFileBuilder().fmt().data({}, pcmBytes).write(longWav);
    fs::resize_file(longWav, fs::file_size(longWav) + pcmBytes);
    machine.freeSectors = 74 * 60 * 75;
    EXPECT_FALSE(writer.writeAudioCd(progress, user, longWav.string(), 0));
    ASSERT_EQ(user.errors.size(), 1u);
    EXPECT_EQ(user.errors[0].first, "The session is too long for the disc in the drive: it lasts "
                                    "80:00 minutes, but the disc holds only 74:00 minutes.");
    EXPECT_TRUE(machine.burnedDiscs.empty());
    fs::remove(longWav);
}

TEST_F(AudioCdWriterTest, FailuresShowTheirMessage) {
    struct Case {
        const char* name;
        std::function<void(AudioCdWriterTest&)> setUp;
        std::string message;
        std::string details = {};
        int burnerIndex = 0;
    };
    const std::string badFormat = "Failed to write to disc (the sound file is not a WAV file of "
                                  "44100 Hz 16-bit stereo samples).";
    auto wavFile = [](CWavFileBuilder file) {
        return [file](AudioCdWriterTest& t) { file.write(t.wavPath); };
    };
    const std::vector<Case> cases = {
        {"library", [](AudioCdWriterTest& t) { t.machine.startFails = true; },
         "Failed to write to disc (CoCreateInstance start)."},
        {"scan", [](AudioCdWriterTest& t) { t.machine.scanFails = true; },
         "Failed to write to disc (getting disc recorder CoCreateInstance 1)."},
        {"index past the list", [](AudioCdWriterTest&) {},
         "Failed to write to disc (getting disc recorder / get item).", "", 2},
        {"negative index", [](AudioCdWriterTest&) {},
         "Failed to write to disc (getting disc recorder / get item).", "", -1},
        {"no burners", [](AudioCdWriterTest& t) { t.machine.burners.clear(); },
         "Failed to write to disc (getting disc recorder / get item)."},
        {"open", [](AudioCdWriterTest& t) { t.machine.openFails = true; },
         "Failed to write to disc (initializing the disc recorder)."},
        {"not a CD writer", [](AudioCdWriterTest& t) { t.machine.cannotWriteCd = true; },
         "Failed to write to disc (audioWriter put_Recorder).",
         "Please select \"Options\" from the top toolbar and check the selected burning device."},
        {"client name", [](AudioCdWriterTest& t) { t.machine.clientNameFails = true; },
         "Failed to write to disc (set client name)."},
        {"media query", [](AudioCdWriterTest& t) { t.machine.tray = MediaStatus::queryFailed; },
         "Failed to write to disc (while checking if media disc is supported)."},
        {"prepare", [](AudioCdWriterTest& t) { t.machine.prepareFails = true; },
         "Failed to write to disc (PrepareMedia)."},
        {"missing file", [](AudioCdWriterTest& t) { fs::remove(t.wavPath); },
         "Failed to write to disc (getting file stream)."},
        {"folder", [](AudioCdWriterTest& t) { t.wavPath = wavScratchFolder().string(); },
         "Failed to write to disc (getting stat)."},
        {"not a WAV", wavFile(CWavFileBuilder()), badFormat},
        {"48000 Hz", wavFile(CWavFileBuilder().fmt(2, 48000).data(pcmPattern(9408))), badFormat},
        {"mono", wavFile(CWavFileBuilder().fmt(1).data(pcmPattern(9408))), badFormat},
        {"24-bit", wavFile(CWavFileBuilder().fmt(2, 44100, 24).data(pcmPattern(9408))), badFormat},
        {"no samples", wavFile(CWavFileBuilder().fmt().data({})),
         "Failed to write to disc (setSize)."},
        {"write", [](AudioCdWriterTest& t) { t.machine.writeFails = true; },
         "Failed to write to disc (adding stream to audio track)."},
        {"eject", [](AudioCdWriterTest& t) { t.machine.ejectFails = true; },
         "Failed to write to disc (ejecting disc media)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioCdWriterTest& t = *this;
        t.machine = FakeMachine();
        t.user = ScriptedUser();
        t.wavPath = (wavScratchFolder() / "burn.wav").string();
        CWavFileBuilder().fmt().data(t.pcm).write(t.wavPath);
        c.setUp(t);
        EXPECT_FALSE(burn(c.burnerIndex));
        ASSERT_EQ(t.user.errors.size(), 1u);
        EXPECT_EQ(t.user.errors[0].first, c.message);
        EXPECT_EQ(t.user.errors[0].second, c.details);
        EXPECT_TRUE(t.user.prompts.empty());
        EXPECT_EQ(t.machine.drivesOpen, 0) << "drive left open";
        EXPECT_EQ(t.machine.ejects, 0);
    }
}

TEST_F(AudioCdWriterTest, ProgressReachesTheUiOnlyThroughItsQueue) {
    std::mutex queueMutex;
    std::deque<std::function<void()>> uiQueue;
    ProgressLog ui;
    CPostedAudioCdProgress posted(ui, [&](std::function<void()> update) {
        std::lock_guard lock(queueMutex);
        uiQueue.push_back(std::move(update));
    });

    bool ok = false;
    std::thread burnThread([&] { ok = writer.writeAudioCd(posted, user, wavPath, 0); });
    burnThread.join();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ui.labels.empty()) << "the burn thread touched the label";
    ASSERT_FALSE(uiQueue.empty());

    for (auto& update : uiQueue)
        update();
    EXPECT_EQ(ui.labels.front(), "Preparing...");
    EXPECT_EQ(ui.labels.back(), "Finishing...");
    for (std::thread::id id : ui.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(AudioCdWriterTest, BurnerListShowsProductAndVendor) {
    EXPECT_EQ(writer.buildBurnerList(user),
              (std::vector<std::string>{"Writer One [VENDA]", "Writer Two [VENDB]"}));
    EXPECT_TRUE(user.errors.empty());

    machine.scanFails = true;
    EXPECT_TRUE(writer.buildBurnerList(user).empty());
    machine.scanFails = false;
    machine.startFails = true;
    EXPECT_TRUE(writer.buildBurnerList(user).empty());
    ASSERT_EQ(user.errors.size(), 2u);
    EXPECT_EQ(user.errors[0].first, "Failed to build the burning device list (get_count).");
    EXPECT_EQ(user.errors[1].first, "Failed to build the burning device list (disc master).");
}

// The real library on this machine: no burner is no error, and writing past the list reports
// the missing burner at once.
TEST(AudioCdWriterSystem, MachineWithoutBurnerListsNothingAndRefusesToWrite) {
    CAudioCdWriter writer;
    ScriptedUser user;
    const auto burners = writer.buildBurnerList(user);
    EXPECT_TRUE(user.errors.empty());
    bool hasOpticalDrive = false;
    for (const char* name : {"/dev/sr0", "/dev/sr1", "/dev/scd0", "/dev/cdrom"})
        hasOpticalDrive = hasOpticalDrive || fs::exists(name);
    if (!hasOpticalDrive) {
        EXPECT_TRUE(burners.empty());
    }

    const std::string wav = (wavScratchFolder() / "system.wav").string();
    CWavFileBuilder().fmt().data(pcmPattern(9408)).write(wav);
    ProgressLog progress;
    EXPECT_FALSE(writer.writeAudioCd(progress, user, wav, int(burners.size())));
    ASSERT_EQ(user.errors.size(), 1u);
    EXPECT_EQ(user.errors[0].first, "Failed to write to disc (getting disc recorder / get item).");
    EXPECT_TRUE(user.prompts.empty());
    EXPECT_TRUE(progress.labels.empty());
}
