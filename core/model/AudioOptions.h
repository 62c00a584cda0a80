#pragma once
#include <string>

// The user's audio and export settings, kept as settings values.
class CAudioOptions {
public:
    void load();
    void save() const;
    int getSampleRate() const;

    int recordingDevice = -1; // -1 = the default device
    double recordingLevel = 0.75;
    int recordingChannelsType = 0; // 0 stereo, 1 left only, 2 right only
    int playbackDevice = -1;
    int burningDevice = 0;
    int exportFormatType = 1; // 0 WAV, 1 MP3, 2 OGG
    int exportCompress = 3;   // 112, 128, 160, 192, 224, 256, 320 kbps
    int exportSampleType = 0; // 16-bit, 24-bit, 32-bit, floating point
    int qualityType = 2;      // index into the sample rates
    int videoMonitor = 0;     // 0 primary, 1 secondary
};

inline constexpr int kQualityTypeCount = 6;
int getSampleRateOfQualityType(int qualityType);
// 0..5 for the six rates, 6 for any other.
int getQualityTypeOfRate(int rate);
// From the extension in capitals: "WAV" 0, "MP3" 1, "OGG" 2, anything else 3.
int getFormatTypeOfFile(const std::string& path);
