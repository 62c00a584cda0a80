#pragma once

#include "core/music/MusicPhrase.h"

#include <cstdint>
#include <vector>

class CMusicParams;

enum TypePatternMode : std::int32_t {
    PatternModeIndependent = 0,
    PatternModeVariations = 1,
    PatternModeProgression = 2,
    PatternModeRandom = 3,
};

// The stored phrases of a piece and the phrase being played.
class CMusicPattern {
public:
    void build(CMusicParams* params);
    void reset(CMusicParams* params);
    // A phrase has ended: moves on to the next phrase to play.
    void advance();
    // Room for what a performance builds.
    void reserveForPlay();

    // The stored record (core/music/MusicSerialize.h), read by the layout of documentVersion.
    template <class Archive> void Serialize(Archive& ar, int documentVersion);

    CMusicParams* params = nullptr;
    std::vector<CMusicPhrase> phrases;
    std::int32_t currentIndex = 0;
    CMusicPhrase currentPhrase;
    std::int32_t repetitionCounter = 0;

private:
    // The reference of a progression's next phrase, kept so that its room is kept.
    CMusicPhrase reference_;

    void createPhrase(CMusicPhrase& phrase) const;
};
