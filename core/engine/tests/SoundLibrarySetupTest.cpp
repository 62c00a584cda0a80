/*
 * Checks that setupSoundLibrary fills a user's library with the installed breath prompts and can
 * be repeated without harm to files already there. The tests use a scratch home for the library
 * and compare it with the installed copies, which they only read. The remaining tests look at the
 * length of the installed prompts and at how CBreathPrompt treats an index outside its list.
 */
#include "core/engine/SoundLibrarySetup.h"
#include "core/engine/AudioFileReader.h"

#include "PlaylistTestFiles.h"
#include "core/base/Folders.h"
#include "core/engine/BreathPrompt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace gentest;
namespace fs = std::filesystem;

namespace {
// A file that cannot be opened gives empty text instead of an error, so the caller checks that a
// placed prompt exists before comparing its content.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(SoundLibrarySetupTest, MakesTheFoldersAndPlacesThePromptsWithoutOverwriting) {
    const std::string home = useScratchHome();
    const fs::path library = getSoundLibraryFolder();
    // Never clear a library outside this test's own home.
    ASSERT_EQ(library.string().rfind(home, 0), 0u) << library;
    fs::remove_all(library);
    // A prompt of the user's own, already in place.
    const fs::path own = library / CBreathPrompt::getLibraryFolder() / "In.ogg";
    fs::create_directories(own.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // setup runs.
    std::ofstream(own) << "my own voice";

    std::string error;
    ASSERT_TRUE(setupSoundLibrary(error)) << error;
    EXPECT_TRUE(fs::is_directory(library / "Nature"));
    EXPECT_EQ(contentOf(own), "my own voice");
    const fs::path installed =
        fs::path(getInstallPath()) / "Sound Library" / CBreathPrompt::getLibraryFolder();
    // Starts at 1 because prompt 0 is the user's own file, which must differ from the installed
    // one.
    for (int i = 1; i < CBreathPrompt::kCount; ++i) {
        const std::string name = std::string(CBreathPrompt::getName(i)) + ".ogg";
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(library / CBreathPrompt::getLibraryFolder() / name));
        EXPECT_EQ(contentOf(library / CBreathPrompt::getLibraryFolder() / name),
                  contentOf(installed / name));
    }
    // Every placed prompt opens as a breath prompt, and no temporary file is left.
    for (int i = 0; i < CBreathPrompt::kCount; ++i) {
        CBreathPrompt prompt;
        // Prompt 0 holds plain text here and is not a sound, so it is not opened.
        if (i > 0) {
            ASSERT_TRUE(prompt.open(i, 44100)) << CBreathPrompt::getName(i);
            // The length is in frames at the requested rate, so this asks for more than half a
            // second.
            EXPECT_GT(prompt.getLength(), 44100 / 2);
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(library))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();

    // Again: nothing changes, a prompt the user deleted comes back.
    fs::remove(library / CBreathPrompt::getLibraryFolder() / "Hold.ogg");
    // The second run meets a full library with one gap: it has to fill the gap and still leave the
    // user's file alone.
    ASSERT_TRUE(setupSoundLibrary(error)) << error;
    EXPECT_EQ(contentOf(own), "my own voice");
    EXPECT_TRUE(fs::is_regular_file(library / CBreathPrompt::getLibraryFolder() / "Hold.ogg"));
}

TEST(SoundLibrarySetupTest, StagedPromptsSpeakLongerThanTheirShortForms) {
    const fs::path installed =
        fs::path(getInstallPath()) / "Sound Library" / CBreathPrompt::getLibraryFolder();
    std::vector<double> seconds;
    for (int i = 0; i < CBreathPrompt::kCount; ++i) {
        const double d = CAudioFileReader::probeDuration(
            (installed / CBreathPrompt::getName(i)).string() + ".ogg");
        EXPECT_GT(d, 0.3) << CBreathPrompt::getName(i);
        EXPECT_LT(d, 4.0) << CBreathPrompt::getName(i);
        // Stored even when a check above fails, since EXPECT does not leave the loop; entry i
        // therefore belongs to prompt i.
        seconds.push_back(d);
    }
    // "Take in a deep and slow breath" takes longer to say than "In".
    EXPECT_GT(seconds[5], seconds[0]);
    EXPECT_GT(seconds[8], seconds[1]);
}

TEST(SoundLibrarySetupTest, ABreathPromptIndexOutsideTheListFails) {
    CBreathPrompt prompt;
    // Both sides of the list are tried, and a refused index must leave the prompt closed.
    EXPECT_FALSE(prompt.open(11, 44100));
    EXPECT_FALSE(prompt.open(-1, 44100));
    EXPECT_FALSE(prompt.isOpen());
}
