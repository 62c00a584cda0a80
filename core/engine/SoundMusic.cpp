#include "core/engine/SoundMusic.h"

#include "core/model/SegmentMusic.h"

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

bool CSoundMusic::init() {
    if (!CSound::init())
        return false;
    music_ = static_cast<CSegmentMusic*>(segment_);
    const int rate = static_cast<int>(sampleRate_);
    for (CSmartProperty* level :
         {&music_->harmony, &music_->melody, &music_->percussions, &music_->drums,
          &music_->ambience, &music_->performers, &music_->tempo})
        level->prepare(rate);
    if (!initInstrumentCatalogue(catalogue_)) {
        errorText_ = kStartFailed;
        return false;
    }
    if (!player_.start(music_->composition, &catalogue_, segmentFrames_, rate)) {
        errorText_ = player_.getLastError().empty() ? kStartFailed : player_.getLastError();
        return false;
    }
    passLevels(segmentTime());
    bufferIndex_ = kMusicBlockFrames;
    return true;
}

bool CSoundMusic::terminate() {
    player_.stop();
    music_ = nullptr;
    return CSound::terminate();
}

void CSoundMusic::passLevels(double t) {
    player_.setHarmony(music_->harmony.evaluate(t) / 100.0);
    player_.setMelody(music_->melody.evaluate(t) / 100.0);
    player_.setPercussions(music_->percussions.evaluate(t) / 100.0);
    player_.setDrums(music_->drums.evaluate(t) / 100.0);
    player_.setAmbience(music_->ambience.evaluate(t) / 100.0);
    player_.setPerformers(music_->performers.evaluate(t) / 127.0);
    player_.setTempo(music_->tempo.evaluate(t));
}

bool CSoundMusic::renderFrame(float frame[2], unsigned) {
    // Evaluated for every frame, as every property is, so that random walks keep their pace.
    const double t =
        segmentFrames_ > 1 ? static_cast<double>(position_) / (segmentFrames_ - 1) : 0.0;
    for (CSmartProperty* level :
         {&music_->harmony, &music_->melody, &music_->percussions, &music_->drums,
          &music_->ambience, &music_->performers, &music_->tempo})
        level->evaluate(t);
    if (bufferIndex_ >= kMusicBlockFrames) {
        passLevels(segmentTime());
        if (!player_.render(buffer_.data(), kMusicBlockFrames)) {
            errorText_ = kRenderFailed;
            return false;
        }
        bufferIndex_ = 0;
    }
    frame[0] = buffer_[2 * static_cast<std::size_t>(bufferIndex_)];
    frame[1] = buffer_[2 * static_cast<std::size_t>(bufferIndex_) + 1];
    ++bufferIndex_;
    return true;
}
