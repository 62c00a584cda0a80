#pragma once

#include "core/engine/AudioDeviceInfo.h"
#include "core/engine/Recorder.h"
#include "core/model/AudioOptions.h"
#include "platform/audio/AudioDevices.h"
#include "testsupport/AudioFiles.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// A private null sink of the test's sound server as the output, and its monitor as the
// recording device of a set of audio options (48 kHz, float WAV unless a test says otherwise).
class RecordingSink {
public:
    explicit RecordingSink(const std::string& tag) : sink_(tag) {
        std::string name;
        bool isDefault = false, isEnabled = false;
        for (int i = 1; getAudioDeviceInfo(i, name, isDefault, isEnabled); ++i)
            if (name == sink_.name())
                output_ = i;
        refresh();
        options.qualityType = 3;
        options.exportFormatType = 0;
        options.exportSampleType = 3;
        ready_ = sink_.loaded() && output_ > 0 && options.recordingDevice >= 0 &&
                 platform::audio::initOutput(output_, 48000);
    }
    ~RecordingSink() {
        if (ready_)
            platform::audio::freeOutput();
    }
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    static bool haveServer() {
        std::string name;
        bool isDefault = false, isEnabled = false;
        return std::getenv("PULSE_SERVER") != nullptr &&
               getAudioDeviceInfo(1, name, isDefault, isEnabled);
    }
    bool ready() const { return ready_; }

    // Devices are numbered by their place in the server's list, which moves as parallel
    // tests add and remove their sinks: look again right before opening.
    void refresh() {
        std::string name;
        bool isDefault = false, isEnabled = false;
        options.recordingDevice = -1;
        for (int i = 0; CRecorder::getDeviceInfo(i, name, isDefault, isEnabled); ++i)
            if (name == "Monitor of " + sink_.name())
                options.recordingDevice = i;
    }
    // Opens a worker on the sink's monitor, looking the device up again when it moved.
    template <typename Worker, typename Proc> bool open(Worker& worker, Proc onFailure) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            refresh();
            if (worker.init(&options, onFailure))
                return true;
        }
        return false;
    }

    CAudioOptions options;

private:
    testsupport::PrivateSink sink_;
    int output_ = -1;
    bool ready_ = false;
};

template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
