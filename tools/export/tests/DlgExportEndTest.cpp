#include "tools/export/DlgExportEnd.h"

#include "ExportEndScript.h"
#include "core/base/UiHooks.h"
#include "core/engine/AudioFileReader.h"
#include "core/engine/FileEncoder.h"
#include "core/engine/tests/FakeCdDrives.h"
#include "platform/audio/AudioDevices.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/engine/CollectedMessages.h"
#include "tools/export/CdWaveFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
namespace audio = platform::audio;

namespace {

constexpr int kNameId = 1126;
constexpr int kPlayId = 1211;
constexpr int kMoveId = 1215;
constexpr int kStatusId = 1123;
constexpr int kProgressId = 1117;
constexpr int kCommandsId = 20000;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A stereo tone written by the program's own encoder, as an export writes it.
void writeExport(const fs::path& path, int formatType, double seconds, unsigned rate = 44100) {
    CFileEncoder encoder;
    ASSERT_TRUE(encoder.start(path.string(), 2, formatType, 3, 0, rate, false, true));
    const auto frames = static_cast<unsigned>(seconds * rate);
    std::vector<float> block(2 * frames);
    for (unsigned i = 0; i < frames; ++i) {
        block[2 * i] = 0.4f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / rate));
        block[2 * i + 1] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 660.0 * i / rate));
    }
    ASSERT_TRUE(frames == 0 || encoder.writeFloat(block.data(), frames));
    ASSERT_TRUE(encoder.stop());
}

// The 16-bit samples the audio layer decodes from a file at 44100 Hz, padded to whole CD
// sectors as a disc holds them.
std::vector<std::uint8_t> decodedDisc(const fs::path& path) {
    CAudioFileReader reader;
    EXPECT_TRUE(reader.open(path.string(), 44100, false, false));
    std::vector<std::uint32_t> frames(static_cast<std::size_t>(reader.getLength()));
    EXPECT_TRUE(reader.readBlock16(frames.data(), static_cast<unsigned>(frames.size())));
    std::vector<std::uint8_t> bytes(frames.size() * 4);
    if (!bytes.empty())
        std::memcpy(bytes.data(), frames.data(), bytes.size());
    const std::size_t sector = platform::cd::kAudioSectorBytes;
    bytes.resize((bytes.size() + sector - 1) / sector * sector, 0);
    return bytes;
}

// Samples that differ by more than one step of 16 bits.
std::size_t samplesApart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t apart = 0;
    for (std::size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2) {
        const auto x = static_cast<std::int16_t>(a[i] | (a[i + 1] << 8));
        const auto y = static_cast<std::int16_t>(b[i] | (b[i + 1] << 8));
        if (std::abs(x - y) > 1)
            ++apart;
    }
    return apart;
}

class DlgExportEndTest : public testing::Test {
protected:
    DlgExportEndTest() {
        audio::setNullPacing(audio::NullPacing::Unpaced);
        audio::initOutput(0, 44100);
        folder = testsupport::freshFolder("export-end");
        writeExport(folder / "session.wav", kExportFormatWav, 1.0);
        original = readFile(folder / "session.wav");
        CUiHooks hooks;
        hooks.browseForFolder = [this](void*, std::string& path, const std::string& title) {
            browseTitles.push_back(title);
            if (chosen.empty())
                return false;
            path = chosen;
            return true;
        };
        hooks.pumpMessages = [this] {
            ++pumps;
            if (onPump)
                onPump();
            script.host.pump();
        };
        installUiHooks(hooks);
    }
    ~DlgExportEndTest() override {
        installUiHooks({});
        audio::freeOutput();
    }

    std::unique_ptr<CDlgExportEnd> makeDialog(const std::string& fileName) {
        auto dialog =
            std::make_unique<CDlgExportEnd>(folder.string(), fileName, &script.owner, drives);
        return dialog;
    }

    // Typed into the name edit and Enter; the text the edit shows afterwards.
    std::string commitName(CDlgExportEnd& dialog, const std::string& typed) {
        auto* edit = static_cast<CUiControlEdit*>(dialog.GetDlgItem(kNameId));
        edit->SetFocus();
        edit->setShownText(typed);
        script.host.key(VK_RETURN);
        return edit->getText();
    }
    static std::string statusText(CDlgExportEnd& dialog) {
        return static_cast<CUiControlLabel*>(dialog.GetDlgItem(kStatusId))->getText();
    }
    static std::string barText(CDlgExportEnd& dialog) {
        return static_cast<CUiControlProgress*>(dialog.GetDlgItem(kProgressId))->getProgressText();
    }
    // Every child but the status label and the bar is enabled (true) or disabled (false).
    static bool controlsEnabled(CDlgExportEnd& dialog, bool enabled) {
        for (CWnd* child = dialog.GetWindow(GW_CHILD); child;
             child = child->GetWindow(GW_HWNDNEXT)) {
            const int id = child->GetDlgCtrlID();
            const bool expected = id == kStatusId || id == kProgressId ? true : enabled;
            if (bool(child->IsWindowEnabled()) != expected)
                return false;
        }
        return true;
    }
    void row(CDlgExportEnd& dialog, int index) {
        dialog.SendMessage(UWM_COMMAND_ROW, static_cast<WPARAM>(index));
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : script.shown)
            texts.push_back(box.text);
        return texts;
    }

    CCollectedMessages engineMessages;
    CExportEndScript script;
    fakecd::FakeDrives drives;
    fakecd::FakeMachine& machine = drives.machine;
    fs::path folder;
    std::string original;
    std::string chosen;
    std::vector<std::string> browseTitles;
    int pumps = 0;
    std::function<void()> onPump;
    const std::thread::id uiThread = std::this_thread::get_id();
};

TEST_F(DlgExportEndTest, OpensWithTheNameTheFolderAndEveryControlReady) {
    auto dialog = makeDialog("session.wav");
    script.then([&] {
        EXPECT_EQ(dialog->GetWindowTextString(), "End of Export");
        EXPECT_EQ(static_cast<CUiControlEdit*>(dialog->GetDlgItem(kNameId))->getText(), "session");
        EXPECT_EQ(statusText(*dialog), "Ready");
        EXPECT_TRUE(controlsEnabled(*dialog, true));
        auto* commands = dynamic_cast<CUiCommands*>(dialog->GetDlgItem(kCommandsId));
        ASSERT_NE(commands, nullptr);
        EXPECT_EQ(commands->getRowCount(), 5);
    });
    EXPECT_EQ(script.run(*dialog), -2);
}

TEST_F(DlgExportEndTest, RenameTakesOnlyAFreePlainNameAndTheRowsFollowIt) {
    std::ofstream(folder / "taken.wav") << "another export";
    struct Case {
        const char* typed;
        const char* shown;    // the edit afterwards
        const char* fileName; // the export's name afterwards
        const char* message;  // the box shown, or ""
    };
    const Case cases[] = {
        {"session", "session", "session.wav", ""},
        {"taken", "session", "session.wav", "Failed to rename the sound file."},
        {"", "session", "session.wav", "Failed to rename the sound file."},
        {"a/b", "session", "session.wav", "Failed to rename the sound file."},
        {"..", "session", "session.wav", "Failed to rename the sound file."},
        {"calm\tnight", "session", "session.wav", "Failed to rename the sound file."},
        {"calm", "calm", "calm.wav", ""},
    };
    auto dialog = makeDialog("session.wav");
    std::size_t boxes = 0;
    for (const Case& c : cases) {
        boxes += *c.message ? 1 : 0;
        script.then([&, boxes] {
            SCOPED_TRACE(c.typed);
            EXPECT_EQ(commitName(*dialog, c.typed), c.shown);
            EXPECT_EQ(dialog->getFileName(), c.fileName);
            EXPECT_EQ(dialog->GetDlgItem(kNameId)->GetWindowTextString(), c.shown);
            EXPECT_EQ(readFile(folder / c.fileName), original);
            EXPECT_EQ(readFile(folder / "taken.wav"), "another export");
            EXPECT_EQ(script.shown.size(), boxes);
        });
        if (*c.message)
            script.answer(UiMessageOk);
    }
    // Play, the burn, Open and Move take the new name.
    script.then([&] { script.click(*dialog, kPlayId); });
    script.then([&] {
        EXPECT_TRUE(dialog->isPlaying()) << "plays calm.wav";
        script.click(*dialog, kPlayId);
        row(*dialog, CDlgExportEnd::kBurnAudioCd);
    });
    script.answer(UiMessageNo); // another copy?
    script.when([&] { return !dialog->isBusy(); }, [&] { EXPECT_EQ(script.shown.size(), 6u); });
    script.then([&] { row(*dialog, CDlgExportEnd::kOpenFolder); });
    const fs::path other = testsupport::freshFolder("export-end-renamed");
    script.then([&] {
        chosen = other.string();
        script.click(*dialog, kMoveId);
    });
    script.answer(UiMessageOk);
    script.run(*dialog);

    ASSERT_EQ(script.shown.size(), 7u);
    EXPECT_NE(script.shown[0].details.find("taken.wav"), std::string::npos)
        << "names the file that is there: " << script.shown[0].details;
    EXPECT_EQ(script.shown[5].text, "Audio-CD was burned successfully.");
    ASSERT_EQ(machine.burnedDiscs.size(), 1u);
    EXPECT_EQ(machine.burnedDiscs[0], decodedDisc(other / "calm.wav"));
    EXPECT_EQ(script.shown.back().text, "File was moved successfully.");
    EXPECT_EQ(script.host.fakes.desktop->shownFiles,
              std::vector<std::string>{(folder / "calm.wav").string()});
    EXPECT_EQ(dialog->getFolder(), other.string());
    EXPECT_EQ(readFile(other / "calm.wav"), original);
    EXPECT_FALSE(fs::exists(folder / "session.wav"));
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "b"));
}

TEST_F(DlgExportEndTest, ARenameTheSystemRefusesKeepsTheName) {
    auto dialog = makeDialog("session.wav");
    dialog->fileCalls.renameNoReplace = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    script.then([&] { EXPECT_EQ(commitName(*dialog, "calm"), "session"); });
    script.answer(UiMessageOk);
    script.run(*dialog);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, "Failed to rename the sound file.");
    EXPECT_EQ(script.shown[0].title, "End of Export");
    EXPECT_EQ(dialog->getFileName(), "session.wav");
    EXPECT_EQ(readFile(folder / "session.wav"), original);
    EXPECT_FALSE(fs::exists(folder / "calm.wav"));
}

bool isOtherFileSystem(const fs::path& a, const fs::path& b) {
    struct stat x {
    }, y{};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev != y.st_dev;
}

TEST_F(DlgExportEndTest, MoveNeverReplacesAndKeepsTheSourceOnFailure) {
    struct ShmFolder {
        fs::path path = fs::path("/dev/shm") / ("orven-export-end-" + std::to_string(::getpid()));
        ShmFolder() { fs::create_directories(path); }
        ~ShmFolder() { fs::remove_all(path); }
    } shm;
    const bool shmElsewhere = isOtherFileSystem(shm.path, folder);
    const fs::path taken = testsupport::freshFolder("export-end-taken");
    const fs::path other = testsupport::freshFolder("export-end-other");
    const fs::path forced = testsupport::freshFolder("export-end-forced");
    std::ofstream(taken / "session.wav") << "another export";
    struct Case {
        const char* what;
        std::string target; // empty: the chooser is cancelled
        bool forceCrossDevice;
        const char* message; // "" for none
        bool moved;
    };
    std::vector<Case> cases = {
        {"chooser cancelled", "", false, "", false},
        {"the file's own folder", folder.string(), false, "", false},
        {"a folder holding the name", taken.string(), false, "Failed to move the sound file.",
         false},
        {"same file system", other.string(), false, "File was moved successfully.", true},
        {"forced cross-device", forced.string(), true, "File was moved successfully.", true},
        {"back, cross-device onto a taken name", taken.string(), true,
         "Failed to move the sound file.", false},
    };
    if (shmElsewhere)
        cases.push_back({"another file system", shm.path.string(), false,
                         "File was moved successfully.", true});
    auto dialog = makeDialog("session.wav");
    std::string expectedFolder = folder.string();
    for (const Case& c : cases) {
        script.then([&] {
            chosen = c.target;
            dialog->fileCalls = systemFileMoveCalls();
            if (c.forceCrossDevice)
                dialog->fileCalls.renameNoReplace = [source = dialog->getPath()](const char* from,
                                                                                 const char* to) {
                    if (source == from) {
                        errno = EXDEV;
                        return -1;
                    }
                    return systemFileMoveCalls().renameNoReplace(from, to);
                };
            script.shown.clear();
            script.click(*dialog, kMoveId);
        });
        if (*c.message)
            script.answer(UiMessageOk);
        script.then([&, c] {
            SCOPED_TRACE(c.what);
            if (c.moved)
                expectedFolder = c.target;
            EXPECT_EQ(shownTexts(), *c.message ? std::vector<std::string>{c.message}
                                               : std::vector<std::string>{});
            if (!script.shown.empty() && !c.moved) {
                EXPECT_EQ(script.shown[0].details, "Please check if a file with the same name "
                                                   "already exists in the target folder.");
            }
            EXPECT_EQ(dialog->getFolder(), expectedFolder);
            EXPECT_EQ(readFile(fs::path(expectedFolder) / "session.wav"), original);
            EXPECT_EQ(readFile(taken / "session.wav"), "another export");
            for (const fs::path& place : {folder, other, forced, shm.path})
                if (place != fs::path(expectedFolder)) {
                    EXPECT_FALSE(fs::exists(place / "session.wav")) << place;
                }
            for (const fs::path& place : {folder, other, forced, taken, shm.path})
                for (const auto& entry : fs::directory_iterator(place))
                    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos);
        });
    }
    script.run(*dialog);
    EXPECT_EQ(browseTitles, std::vector<std::string>(cases.size(), "Select destination folder"));
    if (!shmElsewhere)
        GTEST_SKIP() << "/dev/shm is on the test folder's file system: no move onto another one";
}

TEST_F(DlgExportEndTest, DeleteRowRemovesTheFileAndCloses) {
    struct Case {
        const char* what;
        bool fileThere;
        const char* message;
        bool gone;
    };
    const Case cases[] = {
        {"a delete that fails", false, "Failed to delete the sound file.", false},
        {"a file to delete", true, "Sound file was deleted.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.shown.clear();
        // A file below a regular file cannot be deleted, even by root.
        auto dialog = c.fileThere
                          ? makeDialog("session.wav")
                          : std::make_unique<CDlgExportEnd>((folder / "session.wav").string(),
                                                            "inner.wav", &script.owner, drives);
        script.then([&] { row(*dialog, CDlgExportEnd::kDelete); });
        script.answer(UiMessageOk);
        EXPECT_EQ(script.run(*dialog), IDOK) << "the dialog closes";
        EXPECT_EQ(shownTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(script.shown[0].icon, c.fileThere ? information : exclamation);
        EXPECT_EQ(fs::exists(folder / "session.wav"), !c.gone);
    }
}

// A folder the desktop could not open is named in a message.
TEST_F(DlgExportEndTest, RowsTwoAndFourShowTheFolderAndFinish) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "not opened");
        script.shown.clear();
        script.host.fakes.desktop->shownFiles.clear();
        script.host.fakes.desktop->succeed = opens;
        auto dialog = makeDialog("session.wav");
        script.then([&] { row(*dialog, CDlgExportEnd::kOpenFolder); });
        if (!opens)
            script.answer(UiMessageOk);
        script.then([&] { EXPECT_TRUE(dialog->GetSafeHwnd()); });
        script.then([&] { row(*dialog, CDlgExportEnd::kFinish); });
        EXPECT_EQ(script.run(*dialog), IDOK);
        EXPECT_EQ(script.host.fakes.desktop->shownFiles,
                  std::vector<std::string>{(folder / "session.wav").string()});
        EXPECT_EQ(shownTexts(), opens ? std::vector<std::string>{}
                                      : std::vector<std::string>{"Failed to open the folder."});
        if (!opens) {
            EXPECT_EQ(script.shown[0].details, folder.string());
        }
        EXPECT_EQ(readFile(folder / "session.wav"), original);
    }
    script.host.fakes.desktop->succeed = true;
}

TEST_F(DlgExportEndTest, PlayStopsByItselfAtTheFilesLength) {
    auto dialog = makeDialog("session.wav");
    auto playText = [&] { return dialog->GetDlgItem(kPlayId)->GetWindowTextString(); };
    script.then([&] { script.click(*dialog, kPlayId); });
    script.then([&] {
        EXPECT_TRUE(dialog->isPlaying());
        EXPECT_EQ(playText(), "Stop");
        script.host.advance(990);
        EXPECT_TRUE(dialog->isPlaying());
        script.host.advance(20);
        EXPECT_FALSE(dialog->isPlaying());
        EXPECT_EQ(playText(), "Play");
    });
    // Any row but the video stops a preview first.
    script.then([&] { script.click(*dialog, kPlayId); });
    script.then([&] {
        EXPECT_TRUE(dialog->isPlaying());
        row(*dialog, CDlgExportEnd::kOpenFolder);
        EXPECT_FALSE(dialog->isPlaying());
        EXPECT_EQ(playText(), "Play");
    });
    script.run(*dialog);
    EXPECT_TRUE(script.shown.empty());
}

TEST_F(DlgExportEndTest, AFileThatWillNotPlayIsReported) {
    std::ofstream(folder / "broken.mp3") << "not a sound";
    auto dialog = makeDialog("broken.mp3");
    script.then([&] { script.click(*dialog, kPlayId); });
    script.answer(UiMessageOk);
    script.run(*dialog);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Failed to play the file."});
    EXPECT_FALSE(dialog->isPlaying());
    EXPECT_FALSE(engineMessages.all().empty()) << "the player says why first";
}

TEST_F(DlgExportEndTest, AWaveForTheCdIsBurnedAsItIs) {
    CLoggingMainWindow main;
    auto dialog = makeDialog("session.wav");
    std::atomic<bool> sawTemporary = false;
    machine.duringWrite = [&] { sawTemporary = fs::exists(folder / kCdTempFileName); };
    script.then([&] { row(*dialog, CDlgExportEnd::kBurnAudioCd); });
    script.answer(UiMessageNo); // another copy?
    script.when([&] { return !dialog->isBusy(); },
                [&] {
                    EXPECT_EQ(statusText(*dialog), "Ready");
                    EXPECT_EQ(barText(*dialog), "  0%");
                    EXPECT_TRUE(controlsEnabled(*dialog, true));
                });
    script.run(*dialog);
    ASSERT_EQ(machine.burnedDiscs.size(), 1u);
    EXPECT_EQ(machine.burnedDiscs[0], decodedDisc(folder / "session.wav"));
    EXPECT_FALSE(sawTemporary);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, "Audio-CD was burned successfully.");
    EXPECT_EQ(script.shown[0].buttons, UiMessageYes | UiMessageNo);
    EXPECT_EQ(script.shown[0].thread, uiThread);
    ASSERT_EQ(main.view().logged.size(), 1u);
    EXPECT_EQ(main.view().logged[0].first, "CD-Burn completed.");
    EXPECT_EQ(main.view().logged[0].second, uiThread);
}

TEST_F(DlgExportEndTest, AnMp3IsConvertedBurnedAndItsTemporaryFileRemoved) {
    writeExport(folder / "session.mp3", kExportFormatMp3, 2.0);
    struct Case {
        const char* what;
        int again; // the answer to "another copy?" the first time
        std::size_t discs;
    };
    const Case cases[] = {{"one copy", UiMessageNo, 1}, {"another copy", UiMessageYes, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine = fakecd::FakeMachine();
        script.shown.clear();
        std::atomic<bool> temporaryDuringBurn = false;
        machine.duringWrite = [&] { temporaryDuringBurn = fs::exists(folder / kCdTempFileName); };
        std::vector<std::string> conversionTexts;
        onPump = [&] {
            auto* dialogWindow =
                dynamic_cast<CDlgExportEnd*>(CWnd::FromHandle(script.host.activeWindow()));
            if (dialogWindow)
                conversionTexts.push_back(statusText(*dialogWindow));
        };
        auto dialog = makeDialog("session.mp3");
        dialog->needsConversion = true;
        script.then([&] { row(*dialog, CDlgExportEnd::kBurnAudioCd); });
        script.answer(c.again);
        if (c.again == UiMessageYes) {
            // The written disc is out: the writer asks for a blank one.
            script.when([&] { return script.box() != nullptr; },
                        [&] { machine.tray = platform::cd::MediaStatus::blankCd; });
            script.answer(UiMessageOk);
            script.answer(UiMessageNo);
        }
        script.run(*dialog);
        onPump = nullptr;
        ASSERT_EQ(machine.burnedDiscs.size(), c.discs);
        const std::vector<std::uint8_t> expected = decodedDisc(folder / "session.mp3");
        for (const auto& disc : machine.burnedDiscs) {
            ASSERT_EQ(disc.size(), expected.size());
            EXPECT_EQ(samplesApart(disc, expected), 0u);
        }
        EXPECT_TRUE(temporaryDuringBurn);
        EXPECT_FALSE(fs::exists(folder / kCdTempFileName)) << "removed after the burn";
        // The percentage moves while the dialog repaints.
        ASSERT_GT(conversionTexts.size(), 2u);
        EXPECT_NE(conversionTexts.front(), conversionTexts.back());
        EXPECT_EQ(conversionTexts.back(), "Exported sound file format needs conversion. "
                                          "Creating a temporary WAV file... 100%");
        for (const auto& box : script.shown)
            EXPECT_EQ(box.thread, uiThread);
    }
}

TEST_F(DlgExportEndTest, AFailedBurnShowsTheWritersMessageAndReturnsToReady) {
    struct Case {
        const char* what;
        bool noDisc;
        bool writeFails;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"insert-disc answered Cancel",
         true,
         false,
         {"Please insert an empty disc into the CD/DVD drive, wait a few seconds and click the "
          "OK button to continue."}},
        {"the write fails",
         false,
         true,
         {"Failed to write to disc (adding stream to audio track)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine = fakecd::FakeMachine();
        machine.tray =
            c.noDisc ? platform::cd::MediaStatus::noDisc : platform::cd::MediaStatus::blankCd;
        machine.writeFails = c.writeFails;
        script.shown.clear();
        auto dialog = makeDialog("session.wav");
        script.then([&] { row(*dialog, CDlgExportEnd::kBurnAudioCd); });
        script.answer(c.noDisc ? UiMessageCancel : UiMessageOk);
        script.when([&] { return !dialog->isBusy(); },
                    [&] {
                        EXPECT_EQ(statusText(*dialog), "Ready");
                        EXPECT_TRUE(controlsEnabled(*dialog, true));
                    });
        EXPECT_EQ(script.run(*dialog), -2) << "the dialog stays";
        EXPECT_EQ(shownTexts(), c.boxes);
        EXPECT_TRUE(machine.burnedDiscs.empty());
    }
}

TEST_F(DlgExportEndTest, EscapeDuringTheBurnDoesNothing) {
    std::atomic<bool> writing = false, release = false;
    machine.duringWrite = [&] {
        writing = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!release && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto dialog = makeDialog("session.wav");
    script.then([&] { row(*dialog, CDlgExportEnd::kBurnAudioCd); });
    script.when([&] { return writing.load(); },
                [&] {
                    EXPECT_TRUE(controlsEnabled(*dialog, false));
                    script.host.key(VK_ESCAPE);
                    row(*dialog, CDlgExportEnd::kFinish);
                    row(*dialog, CDlgExportEnd::kDelete);
                    EXPECT_TRUE(dialog->GetSafeHwnd());
                    EXPECT_TRUE(dialog->isBusy());
                    release = true;
                });
    script.answer(UiMessageNo);
    EXPECT_EQ(script.run(*dialog), -2);
    EXPECT_EQ(machine.burnedDiscs.size(), 1u);
    EXPECT_EQ(readFile(folder / "session.wav"), original);
}

// The dialog's window goes while the burn thread runs, as when the program ends: the burn
// is let finish, its questions are answered for a closed dialog without a box, and the
// dialog's end waits for the thread and removes the CD copy.
TEST_F(DlgExportEndTest, ADialogGoneWhileBurningWaitsForTheThreadAndLeavesNoCopy) {
    writeExport(folder / "session.mp3", kExportFormatMp3, 1.0);
    struct Case {
        const char* what;
        const char* fileName;
        bool convert;
        bool noDisc; // the writer asks for a disc at once
        std::size_t discs;
    };
    const Case cases[] = {
        {"a WAV, gone while writing", "session.wav", false, false, 1},
        {"an MP3's CD copy, gone while writing", "session.mp3", true, false, 1},
        {"gone before the insert-disc question is answered", "session.wav", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine = fakecd::FakeMachine();
        machine.tray =
            c.noDisc ? platform::cd::MediaStatus::noDisc : platform::cd::MediaStatus::blankCd;
        script.shown.clear();
        std::atomic<bool> writing = false, gone = false, copyWhileWriting = false;
        machine.duringWrite = [&] {
            copyWhileWriting = fs::exists(folder / kCdTempFileName);
            writing = true;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!gone && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        auto dialog = makeDialog(c.fileName);
        dialog->needsConversion = c.convert;
        if (c.noDisc) {
            // No post is delivered between the start of the burn and the window's end.
            script.then([&] {
                row(*dialog, CDlgExportEnd::kBurnAudioCd);
                dialog->DestroyWindow();
            });
        } else {
            script.then([&] { row(*dialog, CDlgExportEnd::kBurnAudioCd); });
            script.when([&] { return writing.load(); },
                        [&] {
                            dialog->DestroyWindow();
                            gone = true;
                        });
        }
        EXPECT_EQ(script.run(*dialog), -1);
        dialog.reset(); // returns once the thread is done
        script.host.pump();
        EXPECT_EQ(machine.burnedDiscs.size(), c.discs);
        EXPECT_EQ(copyWhileWriting.load(), c.convert && !c.noDisc);
        EXPECT_FALSE(fs::exists(folder / kCdTempFileName));
        EXPECT_TRUE(fs::exists(folder / c.fileName));
        EXPECT_TRUE(script.shown.empty());
        EXPECT_EQ(script.box(), nullptr);
    }
}

TEST_F(DlgExportEndTest, TheConversionIgnoresEscapeAndCancelsOnlyWhenConfirmed) {
    writeExport(folder / "session.mp3", kExportFormatMp3, 2.0);
    struct Case {
        const char* what;
        int answer;
        bool closes;
    };
    const Case cases[] = {{"Cancel goes on", UiMessageCancel, false},
                          {"Yes stops and closes", UiMessageYes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine = fakecd::FakeMachine();
        script.shown.clear();
        auto dialog = makeDialog("session.mp3");
        dialog->needsConversion = true;
        bool asked = false;
        onPump = [&] {
            if (asked)
                return;
            asked = true;
            script.host.key(VK_ESCAPE);
            EXPECT_TRUE(dialog->GetSafeHwnd()) << "Esc does nothing while converting";
            row(*dialog, CDlgExportEnd::kBurnAudioCd); // asks to cancel
        };
        script.then([&] { row(*dialog, CDlgExportEnd::kBurnAudioCd); });
        script.answer(c.answer);
        if (!c.closes)
            script.answer(UiMessageNo);
        const std::intptr_t result = script.run(*dialog);
        onPump = nullptr;
        EXPECT_EQ(result != -2, c.closes);
        ASSERT_FALSE(script.shown.empty());
        EXPECT_EQ(script.shown[0].text, "Are you sure you want to cancel the burning process?");
        EXPECT_EQ(machine.burnedDiscs.size(), c.closes ? 0u : 1u);
        EXPECT_FALSE(fs::exists(folder / kCdTempFileName));
        EXPECT_TRUE(fs::exists(folder / "session.mp3"));
    }
}

TEST_F(DlgExportEndTest, WithoutAVideoRowZeroSaysSo) {
    struct Case {
        const char* what;
        std::string video;
        bool job;
    };
    const Case cases[] = {{"no video", "", true}, {"no job", "/videos/clip.mp4", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.shown.clear();
        auto dialog = makeDialog("session.wav");
        dialog->videoPath = c.video;
        bool started = false;
        if (c.job)
            dialog->videoJob = [&](const std::string&, const std::string&, const std::string&,
                                   VideoJobCallback) { started = true; };
        script.then([&] { row(*dialog, CDlgExportEnd::kExportVideo); });
        script.answer(UiMessageOk);
        script.run(*dialog);
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].text, "The session doesn't include a video.");
        EXPECT_EQ(script.shown[0].details, "To select a video into this session, please click "
                                           "\"Session\" on the top toolbar.");
        EXPECT_FALSE(started);
    }
}

TEST_F(DlgExportEndTest, TheVideoJobReportsThroughPostsAndItsCodeDecides) {
    struct Report {
        double value;
        TypeVideoPlayerError code;
        const char* bar; // the bar after it, "" for not checked
    };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        int answer;
        std::vector<std::string> boxes;
        std::vector<std::string> shownFolders;
        // Whether the desktop opens the folder that Show asks for.
        bool opens = true;
    };
    const std::vector<Report> progress = {{0.25, kVideoPlayerOk, " 25%"},
                                          {1.7, kVideoPlayerOk, "100%"},
                                          {-0.5, kVideoPlayerOk, "  0%"},
                                          {0.5, kVideoPlayerOk, " 50%"}};
    auto with = [&](Report last) {
        std::vector<Report> all = progress;
        all.push_back(last);
        return all;
    };
    const Case cases[] = {
        {"done, Show",
         with({1.0, kVideoPlayerDone, "  0%"}),
         UiMessageShow,
         {"Video exported successfully."},
         {"/videos/clip-orven.mp4"}},
        {"done, Show, no file manager",
         with({1.0, kVideoPlayerDone, "  0%"}),
         UiMessageShow,
         {"Video exported successfully.", "Failed to open the folder."},
         {"/videos/clip-orven.mp4"},
         false},
        {"done, OK",
         with({1.0, kVideoPlayerDone, "  0%"}),
         UiMessageOk,
         {"Video exported successfully."},
         {}},
        {"failure",
         with({-1.0, kVideoPlayerCodecFailed, "  0%"}),
         UiMessageOk,
         {"Failed to extract audio (code 3)."},
         {}},
        {"failure with a positive value",
         with({0.6, kVideoPlayerFailed, "  0%"}),
         UiMessageOk,
         {"Failed to extract audio (code 5)."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.shown.clear();
        script.host.fakes.desktop->shownFiles.clear();
        script.host.fakes.desktop->succeed = c.opens;
        auto dialog = makeDialog("session.wav");
        dialog->videoPath = "/videos/clip.mp4";
        VideoJobCallback callback;
        std::vector<std::string> jobArguments;
        dialog->videoJob = [&](const std::string& source, const std::string& output,
                               const std::string& audioPath, VideoJobCallback report) {
            jobArguments = {source, output, audioPath};
            callback = std::move(report);
        };
        script.then([&] {
            row(*dialog, CDlgExportEnd::kExportVideo);
            EXPECT_EQ(statusText(*dialog), "Exporting video...");
            EXPECT_TRUE(controlsEnabled(*dialog, false));
            script.host.key(VK_ESCAPE);
            row(*dialog, CDlgExportEnd::kFinish);
            EXPECT_TRUE(dialog->GetSafeHwnd()) << "no closing while the job runs";
        });
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
            const Report report = c.reports[i];
            const bool last = i + 1 == c.reports.size();
            script.then([&callback, report] {
                std::thread job([&callback, report] { callback(report.value, report.code); });
                job.join();
            });
            if (last) {
                script.answer(c.answer);
                if (!c.opens)
                    script.answer(UiMessageOk);
            }
            script.then([&, report, last] {
                EXPECT_EQ(barText(*dialog), report.bar) << report.value;
                EXPECT_EQ(dialog->isBusy(), !last);
                if (last) {
                    EXPECT_EQ(statusText(*dialog), "Ready");
                    EXPECT_TRUE(controlsEnabled(*dialog, true));
                }
            });
        }
        script.run(*dialog);
        EXPECT_EQ(jobArguments,
                  (std::vector<std::string>{"/videos/clip.mp4", "/videos/clip-orven.mp4",
                                            (folder / "session.wav").string()}));
        EXPECT_EQ(shownTexts(), c.boxes);
        if (!script.shown.empty() && c.boxes[0] == "Video exported successfully.") {
            EXPECT_EQ(script.shown[0].buttons, UiMessageOk | UiMessageShow);
            EXPECT_EQ(script.shown[0].details,
                      "Click 'Show' to open the folder with the exported video file.");
        }
        EXPECT_EQ(script.host.fakes.desktop->shownFiles, c.shownFolders);
        if (!c.opens && script.shown.size() == 2) {
            EXPECT_EQ(script.shown[1].details, "/videos");
        }
    }
}

TEST_F(DlgExportEndTest, ReportsOfAJobWhoseDialogIsGoneAreDropped) {
    VideoJobCallback callback;
    {
        auto dialog = makeDialog("session.wav");
        dialog->videoPath = "/videos/clip.mp4";
        dialog->videoJob = [&](const std::string&, const std::string&, const std::string&,
                               VideoJobCallback report) { callback = std::move(report); };
        script.then([&] { row(*dialog, CDlgExportEnd::kExportVideo); });
        script.then([&] { dialog->EndDialog(-4); });
        EXPECT_EQ(script.run(*dialog), -4);
    }
    std::thread job([&] { callback(1.0, kVideoPlayerDone); });
    job.join();
    script.host.pump();
    EXPECT_TRUE(script.shown.empty());
    EXPECT_EQ(script.box(), nullptr);
}

TEST(CdWaveFile, TinySourcesAndFailuresLeaveNoFile) {
    const fs::path folder = testsupport::freshFolder("cd-wave");
    struct Case {
        const char* what;
        std::vector<std::int16_t> samples; // stereo 44100 Hz source; empty: not a sound file
        int blocksBeforeCancel;            // -1: never cancelled
        bool converted;
        std::vector<int> percents;
    };
    const Case cases[] = {
        {"one frame", {100, -100}, -1, true, {100}},
        {"no frame", {}, -1, true, {}},
        {"cancelled", std::vector<std::int16_t>(2 * 20000, 5), 0, false, {}},
        {"cancelled while blocks are read ahead",
         std::vector<std::int16_t>(2 * 20000, 5),
         2,
         false,
         {25, 50}},
        {"two blocks", std::vector<std::int16_t>(2 * 10000, 5), -1, true, {50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source =
            testsupport::writeWav16(std::string("cd-") + c.what + ".wav", 44100, 2, c.samples);
        const fs::path target = folder / kCdTempFileName;
        std::vector<int> percents;
        int asked = 0;
        const bool converted = convertToCdWave(
            source, target.string(),
            [&] { return c.blocksBeforeCancel < 0 || asked++ < c.blocksBeforeCancel; },
            [&](int percent) { percents.push_back(percent); });
        EXPECT_EQ(converted, c.converted);
        EXPECT_EQ(percents, c.percents);
        EXPECT_EQ(fs::exists(target), c.converted);
        if (c.converted) {
            EXPECT_EQ(decodedDisc(target), decodedDisc(source));
        }
    }
    // Not a sound file, and a target that cannot be written (below a regular file).
    std::ofstream(folder / "text.mp3") << "not a sound";
    EXPECT_FALSE(convertToCdWave((folder / "text.mp3").string(), (folder / "out.wav").string(),
                                 [] { return true; }, [](int) {}));
    EXPECT_FALSE(fs::exists(folder / "out.wav"));
    CCollectedMessages encoderMessages;
    const std::string source =
        testsupport::writeWav16("cd-blocked.wav", 44100, 2, std::vector<std::int16_t>(200, 1));
    EXPECT_FALSE(convertToCdWave(
        source, (folder / "text.mp3" / "out.wav").string(), [] { return true; }, [](int) {}));
    EXPECT_FALSE(encoderMessages.all().empty()) << "the encoder says why";
}

} // namespace
