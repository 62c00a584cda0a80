#pragma once

#include "core/model/FrameCount.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/AudioMixer.h"
#include "core/engine/FileEncoder.h"

class CAudioOptions;
class COrvenDoc;

inline constexpr unsigned kExportBlockFrames = 1000;
// The display is refreshed at most this often while rendering.
inline constexpr std::int64_t kExportRefreshMs = 100;
inline constexpr const char* kExportCaption = "Export";

// The sound file an export writes, as the audio options give it.
struct CExportFormat {
    int formatType = kExportFormatMp3;
    int bitrateIndex = 3;
    int sampleType = 0;
    unsigned sampleRate = 44100;

    static CExportFormat fromOptions(const CAudioOptions& options);
};

// Renders a whole session offline into a sound file, on the calling thread: a mixer of its
// own feeds 1000-frame blocks to the encoder, progress is reported at most every 100 ms
// and each report dispatches pending window messages, so that a Cancel can arrive. A
// cancelled or failed export leaves no file behind.
class CExportRender {
public:
    enum class Result { Completed, Cancelled, Failed };

    struct Listener {
        // The export has begun: total frames and the texts are known.
        std::function<void(const CExportRender&)> started;
        // fraction 0..1 of the frames written, and the remaining-time text.
        std::function<void(double fraction, const std::string& remaining)> progress;
    };
    using Clock = std::function<std::int64_t()>; // milliseconds

    CExportRender(COrvenDoc& doc, std::string path);
    CExportRender(const CExportRender&) = delete;
    CExportRender& operator=(const CExportRender&) = delete;
    ~CExportRender();

    void setFormat(const CExportFormat& format) { format_ = format; }
    void setListener(Listener listener) { listener_ = std::move(listener); }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The threads that render the session's lanes; 0 (the default) for one per processor.
    void setRenderThreads(int threads) { renderThreads_ = threads; }

    // Runs the export to its end; failures have shown their messages.
    Result run();
    // A confirmed Cancel: the loop stops at its next block.
    void cancel() { running_ = false; }
    bool isRunning() const { return running_; }

    const std::string& getPath() const { return path_; }
    const CExportFormat& getFormat() const { return format_; }
    FrameCount getTotalFrames() const { return totalFrames_; }
    FrameCount getFramesWritten() const { return framesWritten_; }
    std::string getLengthText() const;
    bool needsCdConversion() const;

    static std::string getFormatName(int formatType);
    // "hh:mm:ss" of frames at rate.
    static std::string getLengthText(FrameCount frames, unsigned sampleRate);
    // Whether frames of the sample type outgrow a plain WAV file.
    static bool exceedsWaveLimit(FrameCount frames, int sampleType);

private:
    Result renderBlocks();
    Result fail();
    double fractionDone() const;

    COrvenDoc& doc_;
    std::string path_;
    CExportFormat format_;
    Listener listener_;
    Clock clock_;
    int renderThreads_ = 0;
    std::atomic<bool> running_ = false;
    std::unique_ptr<CFileEncoder> encoder_;
    FrameCount totalFrames_ = 0;
    FrameCount framesWritten_ = 0;
    std::vector<float> block_;
    CAudioMixer mixer_;
    std::string mixerError_;
};
