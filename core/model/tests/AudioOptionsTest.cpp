/*
 * Checks how audio options pass between the settings store and CAudioOptions. A test first points
 * the store at a file of its own, then writes raw text with regWriteString and calls load, because
 * load reads whatever file is selected at that moment. Saved values are read back as text or
 * through a second object. The rate and file name lookups at the end need no store.
 */
#include "core/model/AudioOptions.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/base/Registry.h"

using namespace testing_support;

TEST(AudioOptions, DefaultsAndStoredValues) {
    platform::settings::useSettingsFile(freshFolder("options") / "fresh.conf");
    CAudioOptions fresh;
    fresh.load();
    EXPECT_EQ(fresh.exportFormatType, 1);
    EXPECT_EQ(fresh.exportCompress, 3);
    EXPECT_EQ(fresh.getSampleRate(), 44100);
    EXPECT_EQ(fresh.recordingDevice, -1);
    EXPECT_EQ(fresh.playbackDevice, -1);
    EXPECT_EQ(fresh.recordingLevel, 0.75);

    struct Case {
        const char* value;
        const char* text;
        int CAudioOptions::*field;
        int expect;
    };
    // A value out of range or not a number falls back to the default and is not moved to the
    // nearest limit: quality 6 becomes 2, not 5, and playback device -2 becomes -1.
    const Case cases[] = {
        {"OptionsQualityType", "5", &CAudioOptions::qualityType, 5},
        {"OptionsQualityType", "6", &CAudioOptions::qualityType, 2},
        {"OptionsQualityType", "-1", &CAudioOptions::qualityType, 2},
        {"OptionsQualityType", "two", &CAudioOptions::qualityType, 2},
        {"OptionsQualityType", "", &CAudioOptions::qualityType, 2},
        {"OptionsExportCompress", "7", &CAudioOptions::exportCompress, 3},
        {"OptionsExportCompress", "0", &CAudioOptions::exportCompress, 0},
        {"OptionsExportFormatType", "3", &CAudioOptions::exportFormatType, 1},
        {"OptionsExportSampleType", "3", &CAudioOptions::exportSampleType, 3},
        {"OptionsRecordingChannelsType", "9", &CAudioOptions::recordingChannelsType, 0},
        {"OptionsPlaybackDevice", "-2", &CAudioOptions::playbackDevice, -1},
        {"OptionsPlaybackDevice", "4", &CAudioOptions::playbackDevice, 4},
        {"OptionsVideoMonitor", "1", &CAudioOptions::videoMonitor, 1},
        {"OptionsVideoMonitor", "2", &CAudioOptions::videoMonitor, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new file for each case, so a value stored by the case before cannot reach this one.
        platform::settings::useSettingsFile(freshFolder("options") /
                                            ("case" + std::to_string(n++) + ".conf"));
        regWriteString(RegHive::CurrentUser, c.value, c.text);
        CAudioOptions options;
        options.load();
        EXPECT_EQ(options.*c.field, c.expect) << c.value << "=" << c.text;
    }
}

TEST(AudioOptions, LevelIsStoredAsWholePercent) {
    platform::settings::useSettingsFile(freshFolder("level") / "level.conf");
    regWriteString(RegHive::CurrentUser, "OptionsRecordingLevel", "55");
    CAudioOptions options;
    options.load();
    EXPECT_DOUBLE_EQ(options.recordingLevel, 0.55);
    // 55.9 percent is stored as 55: the fraction is cut off, not rounded up to 56.
    options.recordingLevel = 0.559;
    options.qualityType = 4;
    options.save();
    std::string text;
    ASSERT_TRUE(regReadString(RegHive::CurrentUser, "OptionsRecordingLevel", text));
    EXPECT_EQ(text, "55");
    CAudioOptions back;
    back.load();
    EXPECT_EQ(back.getSampleRate(), 88200);

    // Every whole percent survives loading and saving.
    for (int percent = 0; percent <= 100; ++percent) {
        // Plain cutting would fail here: 29 loads as 0.29, and 0.29 * 100 is 28.999999999999996 in
        // double, which would be saved as 28.
        regWriteString(RegHive::CurrentUser, "OptionsRecordingLevel", std::to_string(percent));
        CAudioOptions cycle;
        cycle.load();
        cycle.save();
        ASSERT_TRUE(regReadString(RegHive::CurrentUser, "OptionsRecordingLevel", text));
        ASSERT_EQ(text, std::to_string(percent));
    }
}

TEST(AudioOptions, RatesAndFormats) {
    EXPECT_EQ(getQualityTypeOfRate(11025), 0);
    EXPECT_EQ(getQualityTypeOfRate(96000), 5);
    // An unlisted rate gives 6, the first quality type that load refuses.
    EXPECT_EQ(getQualityTypeOfRate(32000), 6);
    EXPECT_EQ(getFormatTypeOfFile("/a/b.Mp3"), 1);
    EXPECT_EQ(getFormatTypeOfFile("x.wav"), 0);
    EXPECT_EQ(getFormatTypeOfFile("x.OGG"), 2);
    EXPECT_EQ(getFormatTypeOfFile("x.flac"), 3);
    // A name without an extension gives 3 like flac, a value that load does not take as a stored
    // export format.
    EXPECT_EQ(getFormatTypeOfFile("noextension"), 3);
}
