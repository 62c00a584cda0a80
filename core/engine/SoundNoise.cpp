#include "core/engine/SoundNoise.h"

#include "core/base/Folders.h"
#include "core/engine/EffectsChain.h"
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

bool CSoundNoise::ClipReader::readFrame(float frame[2]) {
    const std::size_t frames = clip ? clip->frames() : 0;
    if (frames == 0) {
        frame[0] = frame[1] = 0.0f;
        return false;
    }
    const float* source = clip->frame(position);
    frame[0] = source[0];
    frame[1] = source[1];
    if (++position == frames) {
        position = 0;
    }
    return true;
}

void CSoundNoise::ClipReader::close() {
    clip.reset();
    position = 0;
    open = false;
}

void CSoundNoise::prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) {
    CNoiseClip::get(getSmoothClipPath(), sampleRate);
    for (const CSegment* segment : segments) {
        CNoiseClip::get(getColourClipPath(static_cast<const CSegmentNoise*>(segment)->colour),
                        sampleRate);
    }
}

bool CSoundNoise::init() {
    if (!CSound::init()) {
        return false;
    }
    if (!effects_->addNoiseFilter()) {
        errorText_ = "Failed to initialize the noise filter.";
        return false;
    }
    auto* noise = static_cast<CSegmentNoise*>(segment_);
    const int rate = static_cast<int>(sampleRate_);
    for (CSmartProperty* property :
         {&noise->smoothness, &noise->filter, &noise->frequency, &noise->sharpness}) {
        property->prepare(rate);
    }
    smooth_.clip = CNoiseClip::get(getSmoothClipPath(), sampleRate_);
    smooth_.position = 0;
    smooth_.open = smooth_.clip != nullptr;
    if (!smooth_.open) {
        errorText_ = "Failed to open the smooth noise sound file.";
        return false;
    }
    colour_.clip = CNoiseClip::get(getColourClipPath(noise->colour), sampleRate_);
    colour_.position = 0;
    colour_.open = colour_.clip != nullptr;
    if (!colour_.open) {
        errorText_ = "Failed to open the noise sound file.";
        return false;
    }
    holdCounter_ = 0;
    heldCentre_ = noise->frequency.evaluate(0.0);
    return true;
}

bool CSoundNoise::terminate() {
    smooth_.close();
    colour_.close();
    return CSound::terminate();
}

bool CSoundNoise::renderFrame(float frame[2], unsigned) {
    auto* noise = static_cast<CSegmentNoise*>(segment_);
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
        const double s = noise->smoothness.evaluate(t) / 100.0;
        frame[0] = static_cast<float>(colour[0] * (1.0 - s) + smooth[0] * s);
        frame[1] = static_cast<float>(colour[1] * (1.0 - s) + smooth[1] * s);
    }
    double centre = 0.0;
    if (noise->tuneFilter != 0) {
        // Sessions of old versions hold the centre between reads.
        if (holdCounter_ == 0) {
            heldCentre_ = noise->frequency.evaluate(t);
        }
        holdCounter_ = (holdCounter_ + 1) % kHoldFrames;
        centre = heldCentre_;
    } else {
        centre = noise->frequency.evaluate(t);
    }
    effects_->setNoiseFilter(noise->filter.evaluate(t) / 100.0, centre,
                             noise->sharpness.evaluate(t) / 100.0);
    return true;
}
