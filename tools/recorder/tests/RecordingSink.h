#pragma once

#include "core/engine/AudioDeviceInfo.h"
#include "core/engine/Recorder.h"
#include "core/model/AudioOptions.h"
#include "platform/audio/AudioDevices.h"
#include "testsupport/AudioFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

// Devices are numbered by their place in the server's list, which moves when a test adds or
// removes its sink. The recorder's tests hold this lock, shared by their processes, while
// they change the list and from looking a device up until it is open.
class SinkListLock {
public:
    SinkListLock()
        : fd_(::open(
              (std::filesystem::temp_directory_path() / "orven-recording-sinks.lock").c_str(),
              O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~SinkListLock() { release(); }
    SinkListLock(const SinkListLock&) = delete;
    SinkListLock& operator=(const SinkListLock&) = delete;
    void release() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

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
        lock_.reset();
    }
    ~RecordingSink() {
        if (ready_)
            platform::audio::freeOutput();
        lock_ = std::make_unique<SinkListLock>();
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

    // Looks the device up again right before opening (hold a SinkListLock until it is open).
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
        SinkListLock lock;
        refresh();
        return worker.init(&options, onFailure);
    }

    CAudioOptions options;

private:
    // Held while the sink comes and while it goes.
    std::unique_ptr<SinkListLock> lock_ = std::make_unique<SinkListLock>();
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
