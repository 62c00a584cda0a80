#include "core/model/AudioOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "core/base/FileNames.h"
#include "core/base/Registry.h"

namespace {

const int kSampleRates[kQualityTypeCount] = {11025, 22050, 44100, 48000, 88200, 96000};

// A stored value replaces the default only when it is a whole number within the range
// that the options dialog offers; anything else would index past a table later.
void readInteger(const char* valueName, int& field, int lowest, int highest) {
    std::string text;
    if (!regReadString(RegHive::CurrentUser, valueName, text) || text.empty())
        return;
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value < lowest || value > highest)
        return;
    field = value;
}

void writeInteger(const char* valueName, int value) {
    regWriteString(RegHive::CurrentUser, valueName, std::to_string(value));
}

} // namespace

void CAudioOptions::load() {
    constexpr int kAnyIndex = 1 << 20;
    readInteger("OptionsRecordingDevice", recordingDevice, -1, kAnyIndex);
    int levelPercent = -1;
    readInteger("OptionsRecordingLevel", levelPercent, 0, 100);
    if (levelPercent >= 0)
        recordingLevel = levelPercent / 100.0;
    readInteger("OptionsRecordingChannelsType", recordingChannelsType, 0, 2);
    readInteger("OptionsPlaybackDevice", playbackDevice, -1, kAnyIndex);
    readInteger("OptionsBurningDevice", burningDevice, 0, kAnyIndex);
    readInteger("OptionsExportFormatType", exportFormatType, 0, 2);
    readInteger("OptionsExportCompress", exportCompress, 0, 6);
    readInteger("OptionsExportSampleType", exportSampleType, 0, 3);
    readInteger("OptionsQualityType", qualityType, 0, kQualityTypeCount - 1);
    readInteger("OptionsVideoMonitor", videoMonitor, 0, 1);
}

void CAudioOptions::save() const {
    writeInteger("OptionsRecordingDevice", recordingDevice);
    // Whole percent, cut off; the small allowance keeps 0.29 (28.999... x 100) at 29, so
    // that loading and saving never lowers the level.
    writeInteger("OptionsRecordingLevel",
                 static_cast<int>(std::floor(recordingLevel * 100.0 + 1e-9)));
    writeInteger("OptionsRecordingChannelsType", recordingChannelsType);
    writeInteger("OptionsPlaybackDevice", playbackDevice);
    writeInteger("OptionsBurningDevice", burningDevice);
    writeInteger("OptionsExportFormatType", exportFormatType);
    writeInteger("OptionsExportCompress", exportCompress);
    writeInteger("OptionsExportSampleType", exportSampleType);
    writeInteger("OptionsQualityType", qualityType);
    writeInteger("OptionsVideoMonitor", videoMonitor);
}

int CAudioOptions::getSampleRate() const {
    return getSampleRateOfQualityType(qualityType);
}

int getSampleRateOfQualityType(int qualityType) {
    return qualityType >= 0 && qualityType < kQualityTypeCount ? kSampleRates[qualityType]
                                                               : kSampleRates[2];
}

int getQualityTypeOfRate(int rate) {
    auto it = std::find(std::begin(kSampleRates), std::end(kSampleRates), rate);
    return static_cast<int>(it - std::begin(kSampleRates));
}

int getFormatTypeOfFile(const std::string& path) {
    std::string extension = getFileExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == "WAV")
        return 0;
    if (extension == "MP3")
        return 1;
    if (extension == "OGG")
        return 2;
    return 3;
}
