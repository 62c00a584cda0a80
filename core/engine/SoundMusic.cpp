#include "core/engine/SoundMusic.h"

#include "core/model/SegmentMusic.h"

#include <algorithm>

namespace {
constexpr const char* kStartFailed = "The music could not be started.";
constexpr const char* kRenderFailed = "The music could not be played.";
} // namespace

CSoundMusic::~CSoundMusic() {
    terminate();
}

void CSoundMusic::prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) {
    if (!segments.empty())
        player_.prepare(static_cast<int>(sampleRate));
}

bool CSoundMusic::prepareSegment() {
    if (!initInstrumentCatalogue(catalogue_)) {
        errorText_ = kStartFailed;
        return false;
    }
    const int rate = static_cast<int>(sampleRate_);
    if (!player_.isPrepared(rate) && !player_.prepare(rate)) {
        errorText_ = player_.getLastError().empty() ? kStartFailed : player_.getLastError();
        return false;
    }
    player_.load(static_cast<const CSegmentMusic*>(segment_)->composition);
    return true;
}

bool CSoundMusic::init() {
    if (!CSound::init())
        return false;
    const auto* music = static_cast<const CSegmentMusic*>(segment_);
    const int rate = static_cast<int>(sampleRate_);
    const CSmartProperty* levels[] = {&music->harmony, &music->melody,   &music->percussions,
                                      &music->drums,   &music->ambience, &music->performers,
                                      &music->tempo};
    for (std::size_t i = 0; i < levels_.size(); ++i)
        levels_[i].start(*levels[i], rate);
    if (!takePreparation())
        return false;
    if (!player_.start(&catalogue_, segmentFrames_, rate)) {
        errorText_ = player_.getLastError().empty() ? kStartFailed : player_.getLastError();
        return false;
    }
    passLevels(segmentTime());
    bufferIndex_ = kMusicBlockFrames;
    return true;
}

bool CSoundMusic::terminate() {
    player_.stop();
    return CSound::terminate();
}

void CSoundMusic::passLevels(double t) {
    player_.setHarmony(levels_[0].evaluate(t) / 100.0);
    player_.setMelody(levels_[1].evaluate(t) / 100.0);
    player_.setPercussions(levels_[2].evaluate(t) / 100.0);
    player_.setDrums(levels_[3].evaluate(t) / 100.0);
    player_.setAmbience(levels_[4].evaluate(t) / 100.0);
    player_.setPerformers(levels_[5].evaluate(t) / 127.0);
    player_.setTempo(levels_[6].evaluate(t));
}

bool CSoundMusic::renderBlock() {
    passLevels(segmentTime());
    if (!player_.render(buffer_.data(), kMusicBlockFrames)) {
        errorText_ = kRenderFailed;
        return false;
    }
    bufferIndex_ = 0;
    return true;
}

bool CSoundMusic::renderFrame(float frame[2], unsigned) {
    // Evaluated for every frame, as every property is, so that random walks keep their pace.
    const double t =
        segmentFrames_ > 1 ? static_cast<double>(position_) / (segmentFrames_ - 1) : 0.0;
    for (CPropertyRun& level : levels_)
        level.evaluate(t);
    if (bufferIndex_ >= kMusicBlockFrames && !renderBlock())
        return false;
    frame[0] = buffer_[2 * static_cast<std::size_t>(bufferIndex_)];
    frame[1] = buffer_[2 * static_cast<std::size_t>(bufferIndex_) + 1];
    ++bufferIndex_;
    return true;
}

// A constant's evaluation changes nothing, so it need not be repeated frame by frame.
bool CSoundMusic::levelsConstant() const {
    for (const CPropertyRun& level : levels_) {
        if (level.getMode() != TypePropertyMode::Value)
            return false;
    }
    return true;
}

bool CSoundMusic::renderFrames(float* out, unsigned count, unsigned blockFrames) {
    if (!levelsConstant())
        return CSound::renderFrames(out, count, blockFrames);
    // The block boundaries, and the levels passed there, stay where frame by frame has them.
    const FrameCount position = position_;
    unsigned done = 0;
    while (done < count) {
        if (bufferIndex_ >= kMusicBlockFrames) {
            position_ = position + done;
            const bool rendered = renderBlock();
            position_ = position;
            if (!rendered)
                return false;
        }
        const unsigned run =
            std::min(count - done, static_cast<unsigned>(kMusicBlockFrames - bufferIndex_));
        std::copy_n(buffer_.begin() + 2 * static_cast<std::ptrdiff_t>(bufferIndex_), 2 * run,
                    out + 2 * static_cast<std::size_t>(done));
        bufferIndex_ += static_cast<int>(run);
        done += run;
    }
    return true;
}
