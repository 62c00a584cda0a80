#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/engine/BreathPrompt.h"
#include "core/engine/Sound.h"
#include "core/engine/SoundClip.h"

// One breath pattern: the weights of breathe in, hold, breathe out, hold, and its name.
struct CBreathPattern {
    std::array<int, 4> weights;
    const char* name;
};
inline constexpr int kBreathPatterns = 10;
const CBreathPattern& getBreathPattern(int index);

// Guided breathing: cycles of four phases with a spoken prompt at each phase, a breathing
// sound that swells during the in and out phases, and a heartbeat underneath.
class CSoundBreathwork : public CSound {
public:
    ~CSoundBreathwork() override;

    // Decodes the breathing sound's clips, the heartbeat and the prompts before the run, so
    // that no segment start does.
    void prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) override;
    bool init() override;
    bool terminate() override;
    bool renderFrame(float frame[2], unsigned blockFrames) override;
    double getLevelFactor() const override { return 1.0; }

    int getPhaseIndex() const { return phaseIndex_; }
    int getChosenPrompt() const { return chosenPrompt_; }

private:
    // The prompts and the noise and heartbeat clips.
    bool prepareSegment() override;
    void setupCycle();
    void choosePrompt();
    void addHeartbeat(float frame[2], double t);
    void closeAll();

    // The segment's properties as this run reads them.
    CPropertyRun cycle_;
    CPropertyRun voice_;
    CPropertyRun breathing_;
    CPropertyRun heartbeatLevel_;
    CPropertyRun heartbeatRate_;
    std::array<int, 4> weights_{};
    bool finished_ = false;
    bool firstCycle_ = true;
    double cycleSeconds_ = 0.0;
    std::int64_t cycleFrames_ = 0;
    std::int64_t cycleEnd_ = 0;
    std::array<std::int64_t, 4> phaseFrames_{};
    int phaseIndex_ = -1;
    std::int64_t phaseEnd_ = 0;
    std::int64_t phaseStart_ = 0;
    int chosenPrompt_ = -1;
    std::array<CBreathPrompt, CBreathPrompt::kCount> prompts_;
    // The breathing sound's clips, decoded once and shared with the noise generators.
    std::shared_ptr<const CSoundClip> brown_;
    std::shared_ptr<const CSoundClip> second_;
    std::size_t brownFrame_ = 0;
    std::size_t secondFrame_ = 0;
    std::shared_ptr<const CSoundClip> heart1_;
    std::shared_ptr<const CSoundClip> heart2_;
    std::int64_t heart1Length_ = 0;
    std::int64_t heart2Length_ = 0;
    bool beatStarted_ = false;
    std::int64_t beatStart_ = 0;
    std::int64_t beatFrames_ = 0;
    std::int64_t beatEnd_ = 0;
    std::int64_t gapFrames_ = 0;
};
