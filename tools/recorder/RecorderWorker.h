#pragma once

#include "core/engine/FileEncoder.h"
#include "core/engine/MonitorPlayer.h"
#include "core/engine/Recorder.h"
#include "platform/audio/RingBuffer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CAudioOptions;

// Owns the recording device, the monitor stream and the file encoder. The capture callback
// only copies, monitors and queues; a writer thread of its own feeds the encoder, so a slow
// disk or a full encoder pipe never holds up the capture.
class CRecorderWorker {
public:
    // Called once on the writer thread when the file can take no more frames (a failed
    // write or a full queue); the capture has ended by then. The code is the audio layer's.
    using FailureProc = std::function<void(int code)>;

    static constexpr std::uint32_t kBlockFrames = 20000;
    static constexpr unsigned kQueueSeconds = 10;

    CRecorderWorker();
    ~CRecorderWorker();
    CRecorderWorker(const CRecorderWorker&) = delete;
    CRecorderWorker& operator=(const CRecorderWorker&) = delete;

    // Starts capturing (monitoring off); false after the failing part showed its message.
    bool init(const CAudioOptions* options, FailureProc onFailure);
    // Starts the encoder at path and the recording; false after the encoder's message.
    bool startFile(const std::string& path);
    void pause();
    void resume();
    void setMonitoring(bool on);
    // Ends the recording; true when a complete file is at the path: everything captured
    // while recording and not paused, or after a failed WAV write what reached the file.
    bool stopFile();
    void close();
    double getLevel() const { return device_.getLevel(); }
    unsigned getSampleRate() const { return rate_; }
    bool isRecording() const { return recording_.load(); }
    bool hasFailed() const { return failed_.load(); }
    // The code handed to the failure callback; 0 before any failure.
    int getFailureCode() const { return failureCode_.load(); }

    static bool onRecordData(const float* data, std::uint32_t bytes, void* user);

    struct Counters {
        std::uint64_t framesQueued = 0;  // captured while recording and not paused
        std::uint64_t framesWritten = 0; // handed to the encoder
        std::uint64_t ringLost = 0;
        std::uint64_t ringHighest = 0;
        std::uint64_t ringCapacity = 0;
        platform::audio::CaptureStream::Counters capture;
    };
    Counters getCounters() const;

    // Test seam: a held writer takes nothing from the queue until released.
    void holdWriter(bool hold);

private:
    bool queueBlock(const float* frames, std::uint32_t count);
    void writeLoop();
    void stopWriter();
    void fail(int code);

    const CAudioOptions* options_ = nullptr;
    FailureProc onFailure_;
    CRecorder device_;
    CMonitorPlayer monitor_;
    CFileEncoder encoder_;
    unsigned rate_ = 0;
    int channelsType_ = 0;

    std::atomic<bool> monitoring_{false};
    std::atomic<bool> recording_{false};
    std::atomic<bool> paused_{false};
    // Set while a callback is between its look at recording_ and the end of its queueing.
    std::atomic<bool> queueing_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> ringFull_{false};
    std::atomic<bool> writerQuit_{false};
    std::atomic<bool> writerHeld_{false};
    std::atomic<bool> failureShown_{false};
    std::atomic<int> failureCode_{0};
    bool encoderFailed_ = false; // the writer's own; read by stopFile after the join

    std::unique_ptr<float[]> block_;      // the callback's copy of a captured piece
    std::unique_ptr<float[]> writeBlock_; // the writer's piece taken from the queue
    std::unique_ptr<platform::audio::RingBuffer> ring_;
    std::thread writer_;

    std::atomic<std::uint64_t> framesQueued_{0};
    std::atomic<std::uint64_t> framesWritten_{0};
    std::atomic<std::uint64_t> ringLost_{0};
    std::atomic<std::uint64_t> ringHighest_{0};
};
