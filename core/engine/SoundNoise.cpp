#include "core/engine/SoundNoise.h"

#include <algorithm>

#include "core/base/Folders.h"
#include "core/engine/EffectsChain.h"
#include "core/engine/SpanKernels.h"
#include "core/model/SegmentNoise.h"

namespace {

constexpr unsigned kHoldFrames = 1001;

const char* colourName(int colour) {
    switch (colour) {
    case 0:
        return "Brown";
    case 2:
        return "White";
    default:
        return "Pink";
    }
}

std::string clipPath(const char* name) {
    return getInstallPath() + "/Internals/Noise/" + name + ".ogg";
}

} // namespace

CSoundNoise::~CSoundNoise() {
    terminate();
}

std::string CSoundNoise::getSmoothClipPath() {
    return clipPath("Smooth");
}

std::string CSoundNoise::getColourClipPath(int colour) {
    return clipPath(colourName(colour));
}

void CSoundNoise::ClipReader::close() {
    clip.reset();
    position = 0;
    open = false;
}

void CSoundNoise::prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) {
    preparedRate_ = sampleRate;
    preparedSmooth_ = CSoundClip::get(getSmoothClipPath(), sampleRate);
    for (auto& clip : preparedColours_) {
        clip.reset();
    }
    for (const CSegment* segment : segments) {
        const int colour = std::clamp(static_cast<const CSegmentNoise*>(segment)->colour, 0, 2);
        if (!preparedColours_[colour]) {
            preparedColours_[colour] = CSoundClip::get(getColourClipPath(colour), sampleRate);
        }
    }
}

std::shared_ptr<const CSoundClip> CSoundNoise::clipOf(int colour) const {
    if (preparedRate_ == sampleRate_ && colour >= 0 && colour <= 2 && preparedColours_[colour]) {
        return preparedColours_[colour];
    }
    // A colour changed after the run started.
    return CSoundClip::get(getColourClipPath(colour), sampleRate_);
}

bool CSoundNoise::init() {
    if (!CSound::init()) {
        return false;
    }
    // Started first: the chain's flush reads the filter's runs once the effects are ready.
    const auto* noise = static_cast<const CSegmentNoise*>(segment_);
    const int rate = static_cast<int>(sampleRate_);
    smoothnessRun_.start(noise->smoothness, rate);
    filterRun_.start(noise->filter, rate);
    frequencyRun_.start(noise->frequency, rate);
    sharpnessRun_.start(noise->sharpness, rate);
    if (!effects_->addNoiseFilter()) {
        errorText_ = "Failed to initialize the noise filter.";
        return false;
    }
    smooth_.clip = preparedRate_ == sampleRate_ && preparedSmooth_
                       ? preparedSmooth_
                       : CSoundClip::get(getSmoothClipPath(), sampleRate_);
    smooth_.position = 0;
    smooth_.open = smooth_.clip != nullptr;
    if (!smooth_.open) {
        errorText_ = "Failed to open the smooth noise sound file.";
        return false;
    }
    colour_.clip = clipOf(noise->colour);
    colour_.position = 0;
    colour_.open = colour_.clip != nullptr;
    if (!colour_.open) {
        errorText_ = "Failed to open the noise sound file.";
        return false;
    }
    holdCounter_ = 0;
    heldCentre_ = frequencyRun_.evaluate(0.0);
    filterTime_ = segmentTime();
    gain_ = 0.0;
    centre_ = heldCentre_;
    sharpness_ = 0.0;
    return true;
}

bool CSoundNoise::terminate() {
    smooth_.close();
    colour_.close();
    return CSound::terminate();
}

bool CSoundNoise::renderFrame(float frame[2], unsigned) {
    const auto* noise = static_cast<const CSegmentNoise*>(segment_);
    const double t = segmentTime();
    frame[0] = frame[1] = 0.0f;
    if (smooth_.open && colour_.open) {
        float colour[2];
        float smooth[2];
        if (!colour_.readFrame(colour)) {
            errorText_ = "Failed to read the noise sound file.";
            return false;
        }
        if (!smooth_.readFrame(smooth)) {
            errorText_ = "Failed to read the smooth noise file.";
            return false;
        }
        const double s = smoothnessRun_.evaluate(t) / 100.0;
        frame[0] = static_cast<float>(colour[0] * (1.0 - s) + smooth[0] * s);
        frame[1] = static_cast<float>(colour[1] * (1.0 - s) + smooth[1] * s);
    }
    // The chain takes the filter when it processes (flushEffects).
    filterTime_ = t;
    stepDeferred(filterRun_, t, gain_);
    stepDeferred(sharpnessRun_, t, sharpness_);
    if (noise->tuneFilter != 0) {
        // Sessions of old versions hold the centre between reads.
        if (holdCounter_ == 0) {
            heldCentre_ = frequencyRun_.evaluate(t);
        }
        holdCounter_ = (holdCounter_ + 1) % kHoldFrames;
    } else {
        stepDeferred(frequencyRun_, t, centre_);
    }
    return true;
}

void CSoundNoise::flushEffects() {
    CSound::flushEffects();
    if (!effectsReady_) {
        return;
    }
    const auto* noise = static_cast<const CSegmentNoise*>(segment_);
    flushDeferred(filterRun_, filterTime_, gain_);
    flushDeferred(sharpnessRun_, filterTime_, sharpness_);
    if (noise->tuneFilter != 0) {
        centre_ = heldCentre_;
    } else {
        flushDeferred(frequencyRun_, filterTime_, centre_);
    }
    effects_->setNoiseFilter(gain_ / 100.0, centre_, sharpness_ / 100.0);
}

bool CSoundNoise::renderFrames(float* out, unsigned count, unsigned blockFrames) {
    const auto* noise = static_cast<const CSegmentNoise*>(segment_);
    const bool constant = noise->smoothness.getMode() == TypePropertyMode::Value &&
                          noise->tuneFilter == 0 &&
                          noise->filter.getMode() != TypePropertyMode::AutoGraph &&
                          noise->sharpness.getMode() != TypePropertyMode::AutoGraph &&
                          noise->frequency.getMode() != TypePropertyMode::AutoGraph;
    const bool readable =
        smooth_.open && colour_.open && smooth_.clip->frames() > 0 && colour_.clip->frames() > 0;
    if (!constant || !readable || count == 0) {
        return CSound::renderFrames(out, count, blockFrames);
    }
    // Nothing is read per frame: the two loops are mixed with one weight.
    const double s = smoothnessRun_.evaluate(0.0) / 100.0;
    for (unsigned i = 0; i < count;) {
        // Up to where one of the loops wraps, both read straight on.
        const std::size_t run = std::min({static_cast<std::size_t>(count - i),
                                          colour_.clip->frames() - colour_.position,
                                          smooth_.clip->frames() - smooth_.position});
        const float* colour = colour_.clip->frame(colour_.position);
        const float* smooth = smooth_.clip->frame(smooth_.position);
        spans::crossMix(out + 2 * i, colour, smooth, 2 * run, s);
        colour_.advance(run);
        smooth_.advance(run);
        i += static_cast<unsigned>(run);
    }
    filterTime_ = segmentTimeAt(position_ + count - 1);
    return true;
}
