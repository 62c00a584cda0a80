/*
 * Renders guided breathing frame by frame: a heartbeat, a spoken prompt at each phase, and noise
 * that swells while breathing in or out. init starts the property runs, takes the prepared clips
 * and lays out the first cycle; renderFrame then writes the heartbeat, opens a new cycle or phase
 * when its end is reached, and mixes voice and noise on top. Cycles, phases and beats are timed
 * against position_, which renderFrame reads but leaves for its caller to advance.
 */
#include "core/engine/SoundBreathwork.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/Folders.h"
#include "core/base/Random.h"
#include "core/model/SegmentBreathwork.h"

namespace {

constexpr CBreathPattern kPatterns[kBreathPatterns] = {
    {{1, 0, 1, 0}, "In and Out"},        {{2, 1, 2, 1}, "Short Pauses"},
    {{1, 0, 2, 0}, "Practice Stage 1"},  {{1, 1, 2, 0}, "Practice Stage 2"},
    {{1, 2, 2, 0}, "Practice Stage 3"},  {{1, 3, 2, 0}, "Practice Stage 4"},
    {{1, 4, 2, 0}, "Classic Pranayama"}, {{1, 4, 2, 1}, "Pause at the End"},
    {{1, 1, 1, 0}, "Triangle Breath"},   {{1, 1, 1, 1}, "Square Breath"},
};

enum Phase { In = 0, HoldIn = 1, Out = 2, HoldOut = 3 };
// Indexes into prompts_. Long in prompts take 3 to 5, long out 6 to 8, long hold 9 and 10, so this
// numbering and the random ranges in choosePrompt must change together.
enum Prompt {
    ShortIn = 0,
    ShortOut = 1,
    ShortHold = 2,
    FirstLongIn = 3,
    FirstLongOut = 6,
    FirstLongHold = 9
};

} // namespace

const CBreathPattern& getBreathPattern(int index) {
    return kPatterns[std::clamp(index, 0, kBreathPatterns - 1)];
}

CSoundBreathwork::~CSoundBreathwork() {
    terminate();
}

// Results are ignored here: prepareSegment asks for the same sounds again, finds loaded clips in
// the CSoundClip cache and reports what failed.
void CSoundBreathwork::prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) {
    if (segments.empty())
        return;
    const std::string noise = getInstallPath() + "/Internals/Noise/";
    brown_ = CSoundClip::get(noise + "Brown.ogg", sampleRate);
    second_ = CSoundClip::get(noise + "Pink.ogg", sampleRate);
    const std::string heartbeat = getInstallPath() + "/Internals/Heartbeat/";
    heart1_ = CSoundClip::get(heartbeat + "Heartbeat1.wav", sampleRate);
    heart2_ = CSoundClip::get(heartbeat + "Heartbeat2.wav", sampleRate);
    for (int i = 0; i < CBreathPrompt::kCount; ++i)
        prompts_[i].open(i, sampleRate);
}

// All or nothing: the first failure sets errorText_ and drops whatever was already taken, so after
// success rendering uses the clips without null checks.
bool CSoundBreathwork::prepareSegment() {
    for (int i = 0; i < CBreathPrompt::kCount; ++i) {
        if (!prompts_[i].open(i, sampleRate_)) {
            errorText_ = "Failed to open a breathwork sound file.";
            closeAll();
            return false;
        }
    }
    const std::string noise = getInstallPath() + "/Internals/Noise/";
    brown_ = CSoundClip::get(noise + "Brown.ogg", sampleRate_);
    if (!brown_) {
        errorText_ = "Failed to open the breathwork brown noise.";
        closeAll();
        return false;
    }
    second_ = CSoundClip::get(noise + "Pink.ogg", sampleRate_);
    if (!second_) {
        errorText_ = "Failed to open the breathwork pink noise.";
        closeAll();
        return false;
    }
    const std::string heartbeat = getInstallPath() + "/Internals/Heartbeat/";
    heart1_ = CSoundClip::get(heartbeat + "Heartbeat1.wav", sampleRate_);
    if (!heart1_) {
        errorText_ = "Failed to open the breathwork heartbeat (1).";
        closeAll();
        return false;
    }
    heart2_ = CSoundClip::get(heartbeat + "Heartbeat2.wav", sampleRate_);
    if (!heart2_) {
        errorText_ = "Failed to open the breathwork heartbeat (2).";
        closeAll();
        return false;
    }
    return true;
}

bool CSoundBreathwork::init() {
    if (!CSound::init())
        return false;
    const auto* breath = static_cast<const CSegmentBreathwork*>(segment_);
    const int rate = static_cast<int>(sampleRate_);
    cycle_.start(breath->cycle, rate);
    voice_.start(breath->voice, rate);
    breathing_.start(breath->breathing, rate);
    heartbeatLevel_.start(breath->heartbeatLevel, rate);
    heartbeatRate_.start(breath->heartbeatRate, rate);
    weights_ = getBreathPattern(breath->pattern).weights;
    finished_ = false;
    chosenPrompt_ = -1;
    if (!takePreparation())
        return false;
    setupCycle();
    // Must follow setupCycle, which clears the flag; set earlier, the opening cycle could already
    // draw short prompts at random.
    firstCycle_ = true;
    brownFrame_ = secondFrame_ = 0;
    heart1Length_ = static_cast<std::int64_t>(heart1_->frames());
    heart2Length_ = static_cast<std::int64_t>(heart2_->frames());
    beatStarted_ = false;
    beatEnd_ = 0;
    return true;
}

void CSoundBreathwork::closeAll() {
    for (CBreathPrompt& prompt : prompts_)
        prompt.close();
    brown_.reset();
    second_.reset();
    heart1_.reset();
    heart2_.reset();
}

bool CSoundBreathwork::terminate() {
    closeAll();
    return CSound::terminate();
}

void CSoundBreathwork::setupCycle() {
    cycleSeconds_ = cycle_.evaluate(segmentTime());
    cycleFrames_ = static_cast<std::int64_t>(std::floor(sampleRate_ * cycleSeconds_));
    const std::int64_t position = position_;
    cycleEnd_ = position + cycleFrames_;
    const int sum = weights_[0] + weights_[1] + weights_[2] + weights_[3];
    // Multiplying before dividing keeps the precision. A 14 s cycle at 44100 Hz has 617400 frames;
    // weights 1, 4, 2, 0 give 88200, 352800, 176400 and 0.
    for (int i = 0; i < 4; ++i)
        phaseFrames_[i] = sum > 0 ? cycleFrames_ * weights_[i] / sum : 0;
    // Makes the next phase check in renderFrame succeed at once and step from -1 to In.
    phaseEnd_ = 0;
    phaseIndex_ = -1;
    firstCycle_ = false;
    // Avoids starting a cycle that the segment's end would cut off. With 441000 frames and cycles
    // of 176400, a third would run from 352800 to 529199, so only the heartbeat goes on from
    // there.
    if (position + cycleFrames_ - 1 > static_cast<std::int64_t>(segmentFrames_))
        finished_ = true;
}

void CSoundBreathwork::choosePrompt() {
    const bool useShort = !firstCycle_ && getRandomInt(2) == 0;
    int shortPrompt = ShortHold;
    int prompt = 0;
    switch (phaseIndex_) {
    case In:
        shortPrompt = ShortIn;
        prompt = useShort ? ShortIn : FirstLongIn + getRandomInt(3);
        break;
    case Out:
        shortPrompt = ShortOut;
        prompt = useShort ? ShortOut : FirstLongOut + getRandomInt(3);
        break;
    default:
        prompt = useShort ? ShortHold : FirstLongHold + getRandomInt(2);
        break;
    }
    // A long prompt that outlasts its phase gives way to the short one, even in the first cycle.
    if (prompt != shortPrompt && prompts_[prompt].getLength() > phaseFrames_[phaseIndex_])
        prompt = shortPrompt;
    chosenPrompt_ = prompt;
}

void CSoundBreathwork::addHeartbeat(float frame[2], double t) {
    const std::int64_t position = position_;
    const double bpm = heartbeatRate_.evaluate(t);
    // The rate takes effect only when a beat starts. At 60 bpm and 44100 Hz a beat is 44100
    // frames; clips of 10000 and 8000 leave 26100, a fifth of which, 5220, is the gap, so the
    // second clip starts at frame 15220.
    if (!beatStarted_ || position > beatEnd_) {
        beatStarted_ = true;
        beatFrames_ = static_cast<std::int64_t>(std::floor(sampleRate_ / (bpm / 60.0)));
        beatStart_ = position;
        beatEnd_ = position + beatFrames_ - 1;
        // Clips longer than a fast beat leave no pause between them, never a negative one.
        gapFrames_ =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(
                                          (beatFrames_ - heart1Length_ - heart2Length_) * 0.2)));
    }
    const double level = heartbeatLevel_.evaluate(t) / 100.0;
    const std::int64_t d = position - beatStart_;
    // Both clips start afresh at every beat, even when the last beat cut them short.
    const float* beat = nullptr;
    if (d < heart1Length_)
        beat = heart1_->frame(static_cast<std::size_t>(d));
    else if (d >= heart1Length_ + gapFrames_ && d < heart1Length_ + gapFrames_ + heart2Length_)
        beat = heart2_->frame(static_cast<std::size_t>(d - heart1Length_ - gapFrames_));
    frame[0] = beat ? static_cast<float>(beat[0] * level) : 0.0f;
    frame[1] = beat ? static_cast<float>(beat[1] * level) : 0.0f;
}

bool CSoundBreathwork::renderFrame(float frame[2], unsigned) {
    const double t =
        segmentFrames_ > 1 ? static_cast<double>(position_) / (segmentFrames_ - 1) : 0.0;
    // Comes first because it overwrites the frame, while voice and noise are added to it.
    addHeartbeat(frame, t);
    if (finished_)
        return true;
    const std::int64_t position = position_;
    // Checked before the phase: setupCycle resets the phase, and the check below then opens In on
    // this same frame.
    if (position >= cycleEnd_) {
        setupCycle();
        if (finished_)
            return true;
    }
    if (position >= phaseEnd_) {
        phaseIndex_ = (phaseIndex_ + 1) % 4;
        phaseEnd_ = position + phaseFrames_[phaseIndex_];
        choosePrompt();
        prompts_[chosenPrompt_].rewind();
        phaseStart_ = position;
    }
    float voice[2];
    prompts_[chosenPrompt_].readFrame(voice);
    const double voiceLevel = voice_.evaluate(t) / 100.0;
    double left = frame[0] + voice[0] * voiceLevel;
    double right = frame[1] + voice[1] * voiceLevel;

    const double b = breathing_.evaluate(segmentTime()) / 100.0;
    double envelope = 0.0;
    // Half a sine over the phase, silent at both ends and full in the middle: 22050 frames into
    // 88200, x is 0.25 and the envelope about 0.71. Holds stay at 0.
    if (phaseIndex_ == In || phaseIndex_ == Out) {
        const double frames = static_cast<double>(phaseFrames_[phaseIndex_]);
        const double x = frames > 0 ? std::clamp((position - phaseStart_) / frames, 0.0, 1.0) : 0.0;
        envelope = std::sin(std::numbers::pi * x);
    }
    const float* brown = brown_->frame(brownFrame_);
    const float* second = second_->frame(secondFrame_);
    // Both noises loop on their own lengths and move on during holds too, so a new breath does not
    // restart them.
    brownFrame_ = brownFrame_ + 1 < brown_->frames() ? brownFrame_ + 1 : 0;
    secondFrame_ = secondFrame_ + 1 < second_->frames() ? secondFrame_ + 1 : 0;
    // b sets both the blend and the loudness: at 25 % the square root is 0.5, so at the envelope's
    // peak brown gets 0.375 and pink 0.125; at 0 the breathing is silent.
    const double weight = std::sqrt(b) * envelope;
    left += (brown[0] * (1.0 - b) + second[0] * b) * weight;
    right += (brown[1] * (1.0 - b) + second[1] * b) * weight;
    frame[0] = static_cast<float>(left);
    frame[1] = static_cast<float>(right);
    return true;
}
