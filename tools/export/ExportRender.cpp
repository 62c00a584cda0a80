#include "tools/export/ExportRender.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/base/TimeTexts.h"
#include "core/base/UiHooks.h"
#include "core/engine/EngineMessage.h"
#include "core/model/AudioOptions.h"
#include "core/model/OrvenDoc.h"

namespace {

constexpr std::uint64_t kWaveLimitBytes = 4000000000ull;

std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CExportFormat CExportFormat::fromOptions(const CAudioOptions& options) {
    CExportFormat format;
    format.formatType = options.exportFormatType;
    format.bitrateIndex = options.exportCompress;
    format.sampleType = options.exportSampleType;
    format.sampleRate = static_cast<unsigned>(options.getSampleRate());
    return format;
}

CExportRender::CExportRender(COrvenDoc& doc, std::string path)
    : doc_(doc), path_(std::move(path)), format_(CExportFormat::fromOptions(doc.audioOptions)),
      clock_(steadyMilliseconds), block_(2 * kMixerBlockFrames) {}

CExportRender::~CExportRender() {
    mixer_.stopExport();
}

std::string CExportRender::getFormatName(int formatType) {
    switch (formatType) {
    case kExportFormatWav:
        return "WAV (uncompressed)";
    case kExportFormatMp3:
        return "MP3 (compressed)";
    case kExportFormatOgg:
        return "OGG (compressed)";
    default:
        return {};
    }
}

std::string CExportRender::getLengthText(FrameCount frames, unsigned sampleRate) {
    const auto seconds = static_cast<unsigned>(sampleRate > 0 ? frames / sampleRate : 0);
    return formatStdString("%2.2u:%2.2u:%2.2u", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string CExportRender::getLengthText() const {
    return getLengthText(totalFrames_, format_.sampleRate);
}

bool CExportRender::exceedsWaveLimit(FrameCount frames, int sampleType) {
    const std::uint64_t bytesPerFrame = sampleType == 0 ? 4 : sampleType == 1 ? 6 : 8;
    return std::uint64_t{frames} * bytesPerFrame > kWaveLimitBytes;
}

bool CExportRender::needsCdConversion() const {
    return format_.formatType != kExportFormatWav || format_.sampleType != 0 ||
           format_.sampleRate != 44100;
}

double CExportRender::fractionDone() const {
    return totalFrames_ > 1
               ? static_cast<double>(framesWritten_) / (static_cast<double>(totalFrames_) - 1.0)
               : 0.0;
}

CExportRender::Result CExportRender::run() {
    framesWritten_ = 0;
    mixerError_.clear();
    // The export folder of the settings may have gone since it was chosen.
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error) &&
        !std::filesystem::create_directories(folder, error)) {
        showEngineMessage({kExportCaption, "Failed to make the export folder.",
                           folder.string() + (error ? "\n" + error.message() : "")});
        return Result::Failed;
    }
    CMixerStartParams params;
    params.tracks = &doc_.tracks;
    params.sampleRate = format_.sampleRate;
    params.sessionLength = static_cast<unsigned>(doc_.length);
    params.startFraction = 0.0;
    params.brainwaveCurve = &doc_.brainwaveCurve;
    params.bilateralCurve = &doc_.bilateralCurve;
    params.masterCurve = &doc_.masterCurve;
    params.renderThreads = renderThreads_;
    // Called while a pull renders its block; only the first failure is kept.
    params.errorWindow = [this](const CMixerFailure& failure) {
        if (mixerError_.empty())
            mixerError_ = failure.text();
    };
    if (!mixer_.startExport(params)) {
        showEngineMessage({kExportCaption, "Failed to start the export.", mixer_.getErrorText()});
        return Result::Failed;
    }
    totalFrames_ = mixer_.getEndFrame();
    encoder_ = std::make_unique<CFileEncoder>();
    if (!encoder_->start(path_, 2, format_.formatType, format_.bitrateIndex, format_.sampleType,
                         format_.sampleRate, exceedsWaveLimit(totalFrames_, format_.sampleType),
                         true)) {
        return fail();
    }
    if (listener_.started)
        listener_.started(*this);
    if (listener_.progress)
        listener_.progress(0.0, {});
    running_ = true;
    return renderBlocks();
}

CExportRender::Result CExportRender::renderBlocks() {
    const std::int64_t startTicks = clock_();
    std::int64_t lastUpdate = startTicks;
    // The mixer renders up to the last whole 1000-frame block holding the end frame.
    const std::uint64_t target = (std::uint64_t{totalFrames_} + kExportBlockFrames - 1) /
                                 kExportBlockFrames * kExportBlockFrames;
    std::uint64_t pulled = 0;
    unsigned available = 0;
    unsigned offset = 0;
    while (running_) {
        if (offset == available) {
            // Large pulls keep the mixer's per-block work rare, while the encoder, the
            // progress and Cancel still go by 1000-frame blocks.
            const auto wanted = static_cast<unsigned>(std::min<std::uint64_t>(
                kMixerBlockFrames, std::max<std::uint64_t>(target - pulled, kExportBlockFrames)));
            available = mixer_.pullBlock(block_.data(), wanted);
            offset = 0;
            pulled += available;
            if (available == 0)
                break;
            if (mixer_.hasError()) {
                // A generator failed: the rest would be silence, so the file is not worth
                // keeping.
                const std::string text = mixerError_;
                fail();
                showEngineMessage({kAudioMixerCaption, text, {}});
                return Result::Failed;
            }
        }
        const unsigned frames = std::min(kExportBlockFrames, available - offset);
        if (!encoder_->writeFloat(block_.data() + 2 * offset, frames))
            return fail();
        offset += frames;
        const double fraction = fractionDone();
        const std::int64_t now = clock_();
        if (now - lastUpdate > kExportRefreshMs) {
            lastUpdate = now;
            if (listener_.progress)
                listener_.progress(fraction, formatDuration(fraction, startTicks, now));
            pumpMessages();
        }
        framesWritten_ += frames;
        if (framesWritten_ + 1 > totalFrames_)
            break;
    }
    mixer_.stopExport();
    if (!running_) {
        // The encoder only moves its file into place when stopped; dropping it discards
        // what was written.
        encoder_.reset();
        return Result::Cancelled;
    }
    running_ = false;
    if (listener_.progress)
        listener_.progress(1.0, {});
    const bool completed = encoder_->stop();
    encoder_.reset();
    return completed ? Result::Completed : Result::Failed;
}

CExportRender::Result CExportRender::fail() {
    running_ = false;
    mixer_.stopExport();
    encoder_.reset();
    return Result::Failed;
}
