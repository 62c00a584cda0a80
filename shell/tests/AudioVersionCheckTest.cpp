/*
 * Checks the audio version test by itself and then its effect on the program's start.
 * checkAudioVersions compares the upper half of each part's version with the expected number and
 * names the first part that differs. The last test feeds a wrong version through CViewServices and
 * expects a message box and a quit with exit code 1.
 */
#include "Studio.h"

#include "shell/AudioVersionCheck.h"

#include <gtest/gtest.h>

namespace audio = platform::audio;

TEST(AudioVersionCheckTest, EveryPartNeedsTheExpectedMajorAndMinorAndTheFirstMismatchIsNamed) {
    // The upper 16 bits of 0x02040000 are 0x0204, which is how the rows write the expected
    // version.
    constexpr std::uint32_t good = 0x02040000;
    struct Case {
        std::uint32_t expected;
        audio::AudioVersions found;
        const char* problem; // null: passes
    };
    // The parts are checked in the order core, effects, encoder, mixer, which the messages call
    // library, fx, encoder and mixer. In the last row fx and mixer are both wrong and fx is named,
    // being earlier. Its 0x00000204 has the expected number in the lower half, which does not
    // count.
    const Case cases[] = {
        {0x0204, {good, good, good, good}, nullptr},
        // Only the high 16 bits count.
        {0x0204, {0x0204FFFF, 0x02040001, good, 0x02041234}, nullptr},
        {0x0205, {0x02050000, 0x02050000, 0x02050000, 0x02050000}, nullptr},
        {0x0205,
         {good, good, good, good},
         "Found a problem in the audio system (unexpected library version)."},
        {0x0204,
         {0x02030000, good, good, good},
         "Found a problem in the audio system (unexpected library version)."},
        {0x0204,
         {good, 0x02050000, good, good},
         "Found a problem in the audio system (unexpected fx version)."},
        {0x0204,
         {good, good, 0, good},
         "Found a problem in the audio system (unexpected encoder version)."},
        {0x0204,
         {good, good, good, 0x03040000},
         "Found a problem in the audio system (unexpected mixer version)."},
        {0x0204,
         {good, 0x00000204, good, 0x02030000},
         "Found a problem in the audio system (unexpected fx version)."},
    };
    for (const Case& c : cases) {
        std::string problem;
        const bool passes = checkAudioVersions(c.expected, c.found, problem);
        EXPECT_EQ(passes, c.problem == nullptr)
            << std::hex << c.found.core << " " << c.found.effects << " " << c.found.encoder << " "
            << c.found.mixer;
        // A passing check must leave the text empty, so null in the table is compared as an empty
        // string.
        EXPECT_EQ(problem, c.problem ? c.problem : "");
    }
}

// Ties the constant to the library in use: changing one without the other fails here.
TEST(AudioVersionCheckTest, TheLayerBuiltInIsTheExpectedVersion) {
    std::string problem;
    EXPECT_TRUE(checkAudioVersions(kExpectedAudioVersion, audio::getAudioVersions(), problem))
        << problem;
}

TEST(ViewStartupTest, AWrongAudioLibraryVersionShowsItsMessageAndEndsTheStartup) {
    CViewServices services;
    services.audioVersions = [] {
        // Starts from the real versions and spoils only the encoder, so the message has to name
        // that part.
        audio::AudioVersions found = audio::getAudioVersions();
        found.encoder = 0x02030000;
        return found;
    };
    // Declared before the studio, which receives its address and fills it during construction; it
    // therefore also outlives the studio.
    Studio::Box box;
    Studio studio(false, services, &box);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Audio Library");
    EXPECT_EQ(box.text, "Found a problem in the audio system (unexpected encoder version).");
    EXPECT_EQ(box.details, "Please re-install the software. If you still get this error message, "
                           "please contact us.\n\nThe program will close now.");
    EXPECT_EQ(box.icon, stop);
    EXPECT_TRUE(studio.host.quitRequested);
    EXPECT_EQ(studio.host.exitCode, 1);
    // The start-up timer never runs: no splash, no working session.
    studio.host.advance(10);
    EXPECT_FALSE(studio.view->splash().isShown());
    EXPECT_FALSE(studio.session().startupDone);
    EXPECT_EQ(studio.session().length, 0);
}
